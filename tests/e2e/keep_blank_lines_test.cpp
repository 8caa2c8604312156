// --keep-blank-lines through the built program: the quiet and classic runs, the settings file and the summary line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

const std::string Paragraphs = "begin\n  a := 1;\n\n  b := 2; { two }\n\n  c := 3;\nend.";
const std::string Kept = "\r\nbegin\r\n  a := 1;\r\n\r\n  b := 2;\r\n\r\n  c := 3;\r\nend.";
const std::string KeptWithComments = "\r\nbegin\r\n  a := 1;\r\n\r\n  b := 2; { two }\r\n\r\n  c := 3;\r\nend.";

// The quiet modes end lines as the input does (LF here) and end the text with one.
std::string AsQuiet(const std::string& Classic) {
  std::string S;
  for (char C : Classic) {
    if (C != '\r') S += C;
  }
  return S + "\n";
}

TEST(KeepBlankLines, InEveryMode) {
  ScratchFolder Folder;
  EXPECT_EQ(RunProgram({"--stdout", "--no-config", "--keep-blank-lines"}, Paragraphs, Folder.Path()).Out, AsQuiet(Kept));
  EXPECT_EQ(RunProgram({"--stdout", "--no-config"}, Paragraphs, Folder.Path()).Out,
            AsQuiet("\r\nbegin\r\n  a := 1;\r\n  b := 2;\r\n  c := 3;\r\nend."));
  Folder.Put("prog.pas", Paragraphs);
  ProgramRun Classic = RunProgram({"prog", "--keep-blank-lines", "--keep-comments", "--yes"}, "", Folder.Path());
  EXPECT_EQ(Classic.Status, 0);
  EXPECT_EQ(Folder.Get("prog.vmf"), KeptWithComments);
  ProgramRun InPlace = RunProgram({"--in-place", "--keep-comments", "--keep-blank-lines", "--no-config", "prog.pas"}, "",
                                  Folder.Path());
  EXPECT_EQ(InPlace.Status, 0);
  EXPECT_EQ(Folder.Get("prog.pas"), AsQuiet(KeptWithComments));
  // Formatted again it stays as it is.
  ProgramRun Check = RunProgram({"--check", "--keep-comments", "--keep-blank-lines", "--no-config", "prog.pas"}, "",
                                Folder.Path());
  EXPECT_EQ(Check.Status, 0);
  EXPECT_EQ(Check.Out, "");
}

TEST(KeepBlankLines, FromTheSettingsFileAndInTheSummary) {
  ScratchFolder Folder;
  Folder.Put(".velmfmt", "# the project's layout\n--keep-comments --keep-blank-lines\n");
  EXPECT_EQ(RunProgram({"--stdout"}, Paragraphs, Folder.Path()).Out, AsQuiet(KeptWithComments));
  Folder.Put("prog.pas", Paragraphs);
  ProgramRun It = RunProgram({"prog"}, "n", Folder.Path());
  EXPECT_NE(It.Out.find("Commenti: conservati\r\nRighe vuote: conservate\r\n\r\nProcedere? N"), std::string::npos)
      << It.Out;
  ProgramRun En = RunProgram({"prog", "-le", "--no-config", "--keep-blank-lines"}, "n", Folder.Path());
  EXPECT_NE(En.Out.find("Procedure separators: Yes\r\nBlank lines: kept\r\n\r\nProceed? N"), std::string::npos)
      << En.Out;
}

}  // namespace
