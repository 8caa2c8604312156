// Typed names on a case-sensitive file system: the file found, the file replaced, same-file detection, replacing the input.
#include "app/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(SameLetters, IgnoresTheCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(file_names::SameLetters("Prog.PAS", "prog.pas"));
  EXPECT_TRUE(file_names::SameLetters("", ""));
  EXPECT_FALSE(file_names::SameLetters("prog.pas", "prog.pa"));
  EXPECT_FALSE(file_names::SameLetters("a_b", "a-b"));
  EXPECT_FALSE(file_names::SameLetters("\xc3\xa8", "\xc3\x88"));  // è and È are not ASCII
}

struct FindCase {
  std::vector<std::string> Existing;  // files; a trailing "/" makes a folder
  std::string Typed;
  std::string Input;   // what FindInput gives, relative to the folder
  std::string Output;  // what FindOutput gives
};

class Find : public testing::TestWithParam<FindCase> {};

TEST_P(Find, UsesTheUniqueCaseInsensitiveMatch) {
  const FindCase& C = GetParam();
  ScratchFolder Folder;
  for (const std::string& Name : C.Existing) {
    if (Name.back() == '/')
      fs::create_directories(Folder / Name);
    else
      Folder.Put(Name, "x");
  }
  const std::string Root = Folder.Path().string() + "/";
  EXPECT_EQ(file_names::FindInput(Root + C.Typed), Root + C.Input);
  EXPECT_EQ(file_names::FindOutput(Root + C.Typed), Root + C.Output);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Find,
    testing::Values(
        FindCase{{"prog.pas"}, "prog.pas", "prog.pas", "prog.pas"},
        FindCase{{"PROG.PAS"}, "prog.pas", "PROG.PAS", "PROG.PAS"},
        FindCase{{"Prog.Pas"}, "PROG.PAS", "Prog.Pas", "Prog.Pas"},
        FindCase{{}, "prog.pas", "prog.pas", "prog.pas"},
        // Two matches: no telling which was meant, so the name stays as typed.
        FindCase{{"PROG.PAS", "Prog.pas"}, "prog.pas", "prog.pas", "prog.pas"},
        // The exact spelling wins over the others.
        FindCase{{"PROG.PAS", "prog.pas"}, "prog.pas", "prog.pas", "prog.pas"},
        // Every missing component is looked for, in the output's folder too.
        FindCase{{"Src/", "Src/Main.PAS"}, "src/main.pas", "Src/Main.PAS", "Src/Main.PAS"},
        FindCase{{"Src/"}, "src/main.vmf", "Src/main.vmf", "Src/main.vmf"},
        FindCase{{"Src/", "Src/main.vmf"}, "Src/MAIN.VMF", "Src/main.vmf", "Src/main.vmf"},
        FindCase{{"A/", "A/B/", "A/B/c.pas"}, "a/b/C.PAS", "A/B/c.pas", "A/B/c.pas"},
        FindCase{{"src/", "SRC/", "src/x.pas"}, "Src/x.pas", "Src/x.pas", "Src/x.pas"},
        FindCase{{"Src/", "Src/x.pas"}, "./src/../Src/X.PAS", "./Src/../Src/x.pas", "./Src/../Src/x.pas"},
        // A folder is not a file to replace.
        FindCase{{"OUT.VMF/"}, "out.vmf", "OUT.VMF", "out.vmf"},
        FindCase{{"out.vmf/"}, "out.vmf", "out.vmf", "out.vmf"}));

// Links in the folder: one to a folder is no file to replace, one to a file or to
// nothing is; several matches are all named, sorted, whatever the folder's order.
TEST(Find, LinksAndSeveralMatches) {
  ScratchFolder Folder;
  fs::create_directories(Folder / "Real");
  Folder.Put("Real.PAS", "x");
  fs::create_directory_symlink(Folder / "Real", Folder / "Dir.VMF");
  fs::create_symlink(Folder / "Real.PAS", Folder / "Link.VMF");
  fs::create_symlink(Folder / "Nowhere", Folder / "Gone.VMF");
  for (const char* Name : {"multi.pas", "MULTI.pas", "Multi.PAS", "mULTI.PAS"}) Folder.Put(Name, "x");
  const std::string Root = Folder.Path().string() + "/";
  EXPECT_EQ(file_names::FindOutput(Root + "dir.vmf"), Root + "dir.vmf");
  EXPECT_EQ(file_names::FindInput(Root + "dir.vmf/../real.pas"), Root + "Dir.VMF/../Real.PAS");
  EXPECT_EQ(file_names::FindOutput(Root + "link.vmf"), Root + "Link.VMF");
  EXPECT_EQ(file_names::FindOutput(Root + "gone.vmf"), Root + "Gone.VMF");
  std::string Ambiguity;
  EXPECT_EQ(file_names::FindInput(Root + "Multi.pas", &Ambiguity), Root + "Multi.pas");
  EXPECT_EQ(Ambiguity, "matches " + Root + "MULTI.pas, " + Root + "Multi.PAS, " + Root + "mULTI.PAS and " + Root +
                           "multi.pas without regard to case");
  Ambiguity.clear();
  EXPECT_EQ(file_names::FindOutput(Root + "MULTI.PAs", &Ambiguity), Root + "MULTI.PAs");
  EXPECT_EQ(Ambiguity, "");
  // ".." is no file to replace: the folder found, the name as typed.
  EXPECT_EQ(file_names::FindOutput(Root + "real/.."), Root + "Real/..");
}

TEST(Find, RelativeNamesAreLookedUpInTheCurrentFolder) {
  ScratchFolder Folder;
  Folder.Put("DEMO.PAS", "x");
  const fs::path Was = fs::current_path();
  fs::current_path(Folder.Path());
  const std::string Input = file_names::FindInput("demo.pas");
  const std::string Output = file_names::FindOutput("Demo.pas");
  const std::string Missing = file_names::FindInput("none.pas");
  fs::current_path(Was);
  EXPECT_EQ(Input, "DEMO.PAS");
  EXPECT_EQ(Output, "DEMO.PAS");
  EXPECT_EQ(Missing, "none.pas");
}

TEST(SameFile, SeesOneFileUnderEveryName) {
  ScratchFolder Folder;
  Folder.Put("a.pas", "x");
  Folder.Put("b.pas", "x");
  fs::create_symlink(Folder / "a.pas", Folder / "link.pas");
  fs::create_hard_link(Folder / "a.pas", Folder / "hard.pas");
  fs::create_directories(Folder / "sub");
  EXPECT_TRUE(file_names::SameFile(Folder / "a.pas", Folder / "a.pas"));
  EXPECT_TRUE(file_names::SameFile(Folder / "a.pas", Folder / "sub/../a.pas"));
  EXPECT_TRUE(file_names::SameFile(Folder / "a.pas", Folder / "link.pas"));
  EXPECT_TRUE(file_names::SameFile(Folder / "hard.pas", Folder / "a.pas"));
  EXPECT_FALSE(file_names::SameFile(Folder / "a.pas", Folder / "b.pas"));
  EXPECT_FALSE(file_names::SameFile(Folder / "a.pas", Folder / "none.pas"));
  EXPECT_FALSE(file_names::SameFile(Folder / "none.pas", Folder / "none.pas"));
}

}  // namespace
