// The quiet modes, the long options and the settings file through the built program, on real files in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "app/help_texts.h"
#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

// Without comments, so that the text is the same whatever --keep-comments does. It
// has no line end, so the quiet modes end its lines with CR LF, and add one at its end.
const std::string Messy = "program p; var i: integer; begin for i:=1 to 3 do writeln(i) end.";
const std::string MessyFormatted =
    "program\r\n  p;\r\n\r\nvar\r\n  i : Integer;\r\n\r\nbegin\r\n  for i := 1 to 3 do\r\n    Writeln ( i ) \r\nend.\r\n";
// What the classic run writes for it: the engine's text as it ends, with no line end added.
const std::string MessyClassic = MessyFormatted.substr(0, MessyFormatted.size() - 2);
const std::string Other = "unit u; interface procedure q; implementation procedure q; begin end; end.";

std::string WithLf(std::string S) {
  for (std::size_t At; (At = S.find("\r\n")) != std::string::npos;) S.erase(At, 1);
  return S;
}

std::string TooBig() { return "begin\n" + std::string(524288, ' ') + "end.\n"; }

// The formatted text of Text, as --stdout writes it.
std::string Formatted(const std::string& Text, const std::vector<std::string>& Options = {}) {
  ScratchFolder Folder;
  std::vector<std::string> Args = {"--stdout", "--no-config"};
  Args.insert(Args.end(), Options.begin(), Options.end());
  ProgramRun Run = RunProgram(Args, Text, Folder.Path());
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  return Run.Out;
}

// The quiet modes' messages follow the locale; these tests read them in Italian.
const EnvChanges ItalianLocale = {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "it_IT.UTF-8"}};

fs::file_time_type Old() { return fs::file_time_type::clock::now() - std::chrono::hours(48); }

// --- --stdout ----------------------------------------------------------------------

TEST(Stdout, FiltersStandardInputWithoutAnyConsoleText) {
  ScratchFolder Folder;
  ProgramRun Run = RunProgram({"--stdout"}, Messy, Folder.Path());
  EXPECT_EQ(Run.Out, MessyFormatted);
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Run.Status, 0);
  EXPECT_EQ(Folder.Listing(), "");

  ProgramRun Lf = RunProgram({"--lf", "--stdout", "--keep-comments"}, Messy, Folder.Path());
  EXPECT_EQ(Lf.Out, WithLf(MessyFormatted));
  EXPECT_EQ(Lf.Status, 0);
}

// The width from the command line or the settings file reaches every file's run, with
// --lf after the breaking.
TEST(Stdout, WidthBreaksLongLines) {
  ScratchFolder Folder;
  const std::string Long = "program p; begin WriteLn(FirstArgument, SecondArgument, ThirdArgument); end.";
  const std::string Broken = "program\n  p;\n\nbegin\n  Writeln ( FirstArgument, SecondArgument,\n    ThirdArgument );\nend.";
  // Up to the final "end.": what follows it is not the width's business.
  ProgramRun Run = RunProgram({"--stdout", "--lf", "--width=45"}, Long, Folder.Path());
  EXPECT_EQ(Run.Out.substr(0, Broken.size()), Broken);
  EXPECT_EQ(Run.Status, 0);
  Folder.Put(".velmfmt", "--width=45 --lf\n");
  ProgramRun Set = RunProgram({"--stdout"}, Long, Folder.Path());
  EXPECT_EQ(Set.Out.substr(0, Broken.size()), Broken);
  ProgramRun Wider = RunProgram({"--stdout", "--width=1000"}, Long, Folder.Path());
  EXPECT_NE(Wider.Out.find("  Writeln ( FirstArgument, SecondArgument, ThirdArgument );\n"), std::string::npos)
      << "the command line's width wins";
}

// A text's comments nest where Free Pascal would read them so: a .pp file, standard
// input named so, a {$mode objfpc} text, an include file that only so reads whole; not
// a .pas file, standard input without a name (read as one), nor under --dialect=tp.
TEST(Stdout, CommentsNestAsTheNameAndTheModeSay) {
  const std::string Text = "begin x := 1; { a { b } x := 2; } end.";
  const std::string Nested = "\r\nbegin\r\n  x := 1;\r\nend.\r\n";
  const std::string Flat = "\r\nbegin\r\n  x := 1;\r\n  x := 2;\r\n  }\r\nend.\r\n";
  EXPECT_EQ(Formatted(Text, {"--stdin-name=t.pp"}), Nested);
  EXPECT_EQ(Formatted(Text), Flat);
  EXPECT_EQ(Formatted(Text, {"--stdin-name=t.inc"}), Nested);
  EXPECT_EQ(Formatted("begin x := 1; { a { b } x := 2; { c } end.", {"--stdin-name=t.inc"}),
            "\r\nbegin\r\n  x := 1;\r\n  x := 2;\r\nend.\r\n");
  EXPECT_EQ(Formatted(Text, {"--stdin-name=t.pas"}), Flat);
  EXPECT_EQ(Formatted(Text, {"--stdin-name=t.pp", "--dialect=tp"}), Flat);
  EXPECT_EQ(Formatted(Text, {"--stdin-name=t.pas", "--dialect=objpas"}), Flat);
  EXPECT_EQ(Formatted("{$mode objfpc}" + Text, {"--stdin-name=t.pas"}), "{$mode objfpc}\r\n" + Nested);
  ScratchFolder Folder;
  Folder.Put("t.pp", Text);
  Folder.Put("t.pas", Text);
  ProgramRun Run = RunProgram({"--stdout", "--no-config", "t.pp", "t.pas"}, "", Folder.Path());
  EXPECT_EQ(Run.Out, Nested + Flat) << Run.Err;
}

TEST(Stdout, EmptyInputGivesNothing) {
  ScratchFolder Folder;
  ProgramRun Run = RunProgram({"--stdout"}, "", Folder.Path());
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Run.Status, 0);
}

TEST(Stdout, InputBeyondTheLimitFails) {
  ScratchFolder Folder;
  ProgramRun Run = RunProgram({"--stdout", "-le"}, TooBig(), Folder.Path());
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err, "velmfmt: standard input: larger than 524,288 bytes\n");
  EXPECT_EQ(Run.Status, 1);
}

TEST(Stdout, FilesInTheOrderGivenAndAFailureDoesNotStopTheOthers) {
  ScratchFolder Folder;
  Folder.Put("one.pas", Messy);
  Folder.Put("two.PAS", Other);
  Folder.Put("dir.pas/x.pas", Messy);
  const std::string Both = Formatted(Other) + Formatted(Messy);
  for (const char* Jobs : {"--jobs=1", "--jobs=3"}) {
    ProgramRun Run = RunProgram({Jobs, "--stdout", "two.PAS", "missing", "one.pas", "dir.pas", "-le"}, "", Folder.Path());
    EXPECT_EQ(Run.Out, Both) << Jobs;
    EXPECT_EQ(Run.Err, "velmfmt: missing: No such file or directory\nvelmfmt: dir.pas: Is a directory\n") << Jobs;
    EXPECT_EQ(Run.Status, 1) << Jobs;
  }
  // Names are used as typed: no extension is added.
  ProgramRun Bare = RunProgram({"--stdout", "one"}, "", Folder.Path());
  EXPECT_EQ(Bare.Out, "");
  EXPECT_EQ(Bare.Status, 1);
}

TEST(Stdout, IsWhatTheClassicRunWritesWithTheSameOptions) {
  ScratchFolder Folder;
  Folder.Put("demo.pas", Messy + "\nprocedure q; begin if a then b else c end;");
  ProgramRun Classic = RunProgram({"demo", "-k2", "-s4", "-p-", "--yes", "--no-config"}, "", Folder.Path());
  ASSERT_EQ(Classic.Status, 0) << Classic.Out;
  // --yes: the summary, its empty line and the run; no prompt.
  EXPECT_EQ(Classic.Out.find("Procedere?"), std::string::npos);
  EXPECT_NE(Classic.Out.find("Separatore procedure: No\r\n\r\n\rRicodificando:"), std::string::npos) << Classic.Out;
  ProgramRun Quiet = RunProgram({"--stdout", "demo.pas", "-k2", "-s4", "-p-", "--crlf"}, "", Folder.Path());
  // The classic file keeps the rest after the final "end." as it stands; the quiet
  // modes give it the chosen line ends and end the text with one.
  std::string Expected;
  for (char C : Folder.Get("demo.vmf")) {
    if (C == '\n' && !Expected.ends_with('\r')) Expected += '\r';
    Expected += C;
  }
  if (!Expected.ends_with("\r\n")) Expected += "\r\n";
  EXPECT_EQ(Quiet.Out, Expected);
}

// The classic run's file keeps the engine's own end: no line end is added to it.
TEST(Classic, LfEndsTheOutputFileLinesWithLf) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Messy);
  ProgramRun Run = RunProgram({"prog", "--lf"}, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 0);
  EXPECT_EQ(Folder.Get("prog.vmf"), WithLf(MessyClassic));
  // The console keeps its CR LF.
  EXPECT_NE(Run.Out.find("Procedere? S\r\n"), std::string::npos);
  // Also when the output replaces the input.
  ProgramRun Same = RunProgram({"prog.pas", "prog.pas", "--lf"}, "s", Folder.Path());
  EXPECT_EQ(Same.Status, 0);
  EXPECT_EQ(Folder.Get("prog.pas"), WithLf(MessyClassic));
  EXPECT_EQ(Folder.Listing(), "prog.pas\nprog.vmf\n");
}

TEST(Classic, KeepCommentsAddsTheSummaryLine) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Messy);
  ProgramRun It = RunProgram({"prog", "--keep-comments"}, "n", Folder.Path());
  EXPECT_NE(It.Out.find("Separatore procedure: Sì\r\nCommenti: conservati\r\n\r\nProcedere? N\r\n"), std::string::npos)
      << It.Out;
  ProgramRun En = RunProgram({"--keep-comments", "-le", "prog"}, "n", Folder.Path());
  EXPECT_NE(En.Out.find("Procedure separators: Yes\r\nComments: kept\r\n\r\nProceed? N\r\n"), std::string::npos)
      << En.Out;
}

// --- --in-place and --check -----------------------------------------------------------

// A tree with formatted and unformatted files, and what the walk must leave alone.
void PutTree(const ScratchFolder& Folder) {
  Folder.Put("src/a.pas", Messy);
  Folder.Put("src/b.pas", Formatted(Other));
  Folder.Put("src/sub/c.PP", Other);
  Folder.Put("src/sub/d.Pas", Messy);
  Folder.Put("src/sub.pas", Messy);  // before src/sub/ in the byte order of paths
  Folder.Put("src/.git/e.pas", Messy);  // a folder beginning with "."
  Folder.Put("src/notes.txt", Messy);   // not a source name
  Folder.Put("elsewhere/f.pas", Messy);
  fs::create_directory_symlink("../elsewhere", Folder.Path() / "src/link");  // not followed
  ::chmod((Folder / "src/a.pas").c_str(), 0640);
  for (const char* Name : {"src/a.pas", "src/b.pas", "src/sub/c.PP", "src/sub/d.Pas", "src/.git/e.pas"})
    fs::last_write_time(Folder / Name, Old());
}

TEST(InPlace, FormatsEveryChangedSourceUnderTheFolderAndNothingElse) {
  ScratchFolder Folder;
  PutTree(Folder);
  const auto Untouched = fs::last_write_time(Folder / "src/b.pas");
  ProgramRun Run = RunProgram({"--in-place", "--keep-comments", "src"}, "", Folder.Path());
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Run.Status, 0);
  EXPECT_EQ(Folder.Get("src/a.pas"), MessyFormatted);
  EXPECT_EQ(Folder.Get("src/sub/c.PP"), Formatted(Other));
  EXPECT_EQ(Folder.Get("src/sub/d.Pas"), MessyFormatted);
  EXPECT_EQ(fs::last_write_time(Folder / "src/b.pas"), Untouched);  // unchanged: not written
  EXPECT_EQ(Folder.Get("src/.git/e.pas"), Messy);
  EXPECT_EQ(Folder.Get("src/notes.txt"), Messy);
  EXPECT_EQ(Folder.Get("elsewhere/f.pas"), Messy);
  struct stat St {};
  ASSERT_EQ(::stat((Folder / "src/a.pas").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_TRUE(fs::is_symlink(Folder.Path() / "src/link"));
  EXPECT_EQ(ScratchFolder().Listing(), "");
  for (const auto& Entry : fs::recursive_directory_iterator(Folder.Path()))
    EXPECT_EQ(Entry.path().filename().string().find(".velmfmt-"), std::string::npos) << Entry.path();
}

TEST(InPlace, TwiceChangesNothingTheSecondTimeAndCheckThenPasses) {
  ScratchFolder Folder;
  PutTree(Folder);
  ASSERT_EQ(RunProgram({"--in-place", "--keep-comments", "src"}, "", Folder.Path()).Status, 0);
  std::vector<std::pair<fs::path, fs::file_time_type>> Times;
  for (const auto& Entry : fs::recursive_directory_iterator(Folder.Path() / "src")) {
    if (!Entry.is_regular_file()) continue;
    fs::last_write_time(Entry.path(), Old());
    Times.emplace_back(Entry.path(), fs::last_write_time(Entry.path()));
  }
  ProgramRun Second = RunProgram({"--in-place", "--keep-comments", "src"}, "", Folder.Path());
  EXPECT_EQ(Second.Status, 0);
  EXPECT_EQ(Second.Out + Second.Err, "");
  for (const auto& [Path, Time] : Times) EXPECT_EQ(fs::last_write_time(Path), Time) << Path;
  ProgramRun Check = RunProgram({"--check", "src"}, "", Folder.Path());
  EXPECT_EQ(Check.Out, "");
  EXPECT_EQ(Check.Err, "");
  EXPECT_EQ(Check.Status, 0);
}

TEST(InPlace, AFileThatFailsDoesNotStopTheOthers) {
  ScratchFolder Folder;
  Folder.Put("a.pas", Messy);
  Folder.Put("big.pas", TooBig());
  Folder.Put("z.pas", Other);
  ProgramRun Run = RunProgram({"--in-place", "a.pas", "gone.pas", "big.pas", "--keep-comments", "z.pas", "-le"}, "",
                              Folder.Path());
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err,
            "velmfmt: gone.pas: No such file or directory\n"
            "velmfmt: big.pas: larger than 524,288 bytes\n");
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Folder.Get("a.pas"), MessyFormatted);
  EXPECT_EQ(Folder.Get("big.pas"), TooBig());
  EXPECT_EQ(Folder.Get("z.pas"), Formatted(Other));
  EXPECT_EQ(Folder.Listing(), "a.pas\nbig.pas\nz.pas\n");
}

TEST(InPlace, ALinkIsReplacedAtItsTarget) {
  ScratchFolder Folder;
  Folder.Put("real.pas", Messy);
  fs::create_symlink("real.pas", Folder.Path() / "link.pas");
  ProgramRun Run = RunProgram({"--in-place", "--keep-comments", "--lf", "link.pas"}, "", Folder.Path());
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(fs::is_symlink(Folder.Path() / "link.pas"));
  EXPECT_EQ(Folder.Get("real.pas"), WithLf(MessyFormatted));
}

TEST(Check, NamesTheFilesThatWouldChangeInSortedOrderAndChangesNothing) {
  ScratchFolder Folder;
  PutTree(Folder);
  for (const char* Jobs : {"--jobs=1", "--jobs=4"}) {
    ProgramRun Run = RunProgram({"--check", Jobs, "src", "src/b.pas"}, "", Folder.Path());
    EXPECT_EQ(Run.Out, "src/a.pas\nsrc/sub.pas\nsrc/sub/c.PP\nsrc/sub/d.Pas\n") << Jobs;
    EXPECT_EQ(Run.Err, "");
    EXPECT_EQ(Run.Status, 1);
  }
  EXPECT_EQ(Folder.Get("src/a.pas"), Messy);
  // A folder named with a slash keeps it as typed.
  ProgramRun Slash = RunProgram({"--check", "src/sub/"}, "", Folder.Path());
  EXPECT_EQ(Slash.Out, "src/sub/c.PP\nsrc/sub/d.Pas\n");

  ProgramRun Clean = RunProgram({"--check", "src/b.pas"}, "", Folder.Path());
  EXPECT_EQ(Clean.Out + Clean.Err, "");
  EXPECT_EQ(Clean.Status, 0);
  // Formatted with other options, the file would change.
  ProgramRun Recased = RunProgram({"--check", "-k2", "src/b.pas"}, "", Folder.Path());
  EXPECT_EQ(Recased.Out, "src/b.pas\n");
  EXPECT_EQ(Recased.Status, 1);
  // With --lf the CR LF file would change.
  EXPECT_EQ(RunProgram({"--check", "--lf", "src/b.pas"}, "", Folder.Path()).Out, "src/b.pas\n");
}

// --- The settings file -----------------------------------------------------------------

TEST(SettingsFile, IsFoundFromASubfolderAndTheCommandLineWins) {
  ScratchFolder Folder;
  Folder.Put(".velmfmt", "# project layout\n-k2 -s4\n\n  --lf\n");
  Folder.Put("deep/er/.keep", "");
  const std::string Deep = Folder / "deep/er";
  EXPECT_EQ(RunProgram({"--stdout"}, Messy, Deep).Out, Formatted(Messy, {"-k2", "-s4", "--lf"}));
  EXPECT_EQ(RunProgram({"--stdout", "-k3"}, Messy, Deep).Out, Formatted(Messy, {"-k3", "-s4", "--lf"}));
  EXPECT_EQ(RunProgram({"--stdout", "--no-config"}, Messy, Deep).Out, MessyFormatted);
  // The nearest file wins, whole.
  Folder.Put("deep/.velmfmt", "-v2\n");
  EXPECT_EQ(RunProgram({"--stdout"}, Messy, Deep).Out, Formatted(Messy, {"-v2"}));
}

TEST(SettingsFile, ShowsInTheClassicSummary) {
  ScratchFolder Folder;
  Folder.Put(".velmfmt", "-k2 -le --keep-comments\n");
  Folder.Put("prog.pas", Messy);
  ProgramRun Run = RunProgram({"prog"}, "n", Folder.Path());
  EXPECT_NE(Run.Out.find("Keywords: UPPER\r\n"), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("Comments: kept\r\n\r\nProceed? N"), std::string::npos) << Run.Out;
  EXPECT_EQ(Run.Status, 0);
}

struct BadLine {
  std::string Text;
  std::string Reason;  // after «velmfmt: PATH:»
};

class SettingsFileLines : public testing::TestWithParam<BadLine> {};

TEST_P(SettingsFileLines, ARefusedOneStopsEveryMode) {
  ScratchFolder Folder;
  Folder.Put(".velmfmt", GetParam().Text);
  Folder.Put("prog.pas", Messy);
  const std::string Path = (fs::canonical(Folder.Path()) / ".velmfmt").string();
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"--stdout", "prog.pas"}, {"--check", "prog.pas"}, {"prog"}}) {
    ProgramRun Run = RunProgram(Args, "y", Folder.Path(), ItalianLocale);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "velmfmt: " + Path + ":" + GetParam().Reason + "\n");
    EXPECT_EQ(Run.Status, 2);
  }
  EXPECT_EQ(Folder.Get("prog.pas"), Messy);
  EXPECT_FALSE(Folder.Has("prog.vmf"));
}

INSTANTIATE_TEST_SUITE_P(
    Refused, SettingsFileLines,
    testing::Values(BadLine{"-k2\n\n# fine\n  --bogus\n", "4: --bogus: opzione sconosciuta"},
                    BadLine{"-le -k9", "1: -k9: -k takes a digit from 1 to 4"},
                    BadLine{"-le\n-s11", "2: -s11: -s takes a whole number from 1 to 10"},
                    BadLine{"-le\n--check", "2: --check: not a setting (the settings file takes -k -v -s -p -l and the "
                                            "long options but the modes)"},
                    BadLine{"-le -h", "1: -h: not a setting (the settings file takes -k -v -s -p -l and the long "
                                      "options but the modes)"},
                    BadLine{"-le\nprog.pas\n", "2: prog.pas: not an option"},
                    BadLine{"-le --jobs=0", "1: --jobs=0: the number of jobs must be a whole number from 1 to 1024 "
                                            "(--jobs=N)"}));

// --- Refused command lines ------------------------------------------------------------

struct Refusal {
  std::vector<std::string> Args;
  std::string Err;
};

class QuietRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(QuietRefusals, AreOneLineOnStandardErrorAndNothingElse) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Messy);
  std::vector<std::string> Args = GetParam().Args;
  Args.push_back("--no-config");
  ProgramRun Run = RunProgram(Args, Messy, Folder.Path(), ItalianLocale);
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err, GetParam().Err);
  EXPECT_EQ(Run.Status, 2);
  EXPECT_EQ(Folder.Get("prog.pas"), Messy);
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, QuietRefusals,
    testing::Values(
        Refusal{{"--stdout", "-k9"}, "velmfmt: -k9: -k vuole una cifra da 1 a 4\n"},
        Refusal{{"-le", "--stdout", "-v0"}, "velmfmt: -v0: -v takes a digit from 1 to 4\n"},
        Refusal{{"--stdout", "-q", "-le"}, "velmfmt: -q: opzione sconosciuta\n"},
        Refusal{{"--stdout", "--bogus", "-le"}, "velmfmt: --bogus: unknown option\n"},
        Refusal{{"--in-place", "--keep-comments", "-s0", "prog.pas", "-le"},
                "velmfmt: -s0: -s vuole un numero intero da 1 a 10\n"},
        Refusal{{"--in-place", "prog.pas", "-le"},
                "velmfmt: --in-place: needs --keep-comments too: without it every comment would be removed\n"},
        Refusal{{"--in-place", "-le", "--keep-comments"}, "velmfmt: --in-place: no file or folder named\n"},
        Refusal{{"--check", "prog.pas", "--stdout", "-le"},
                "velmfmt: --stdout: only one of --stdout, --in-place and --check\n"},
        Refusal{{"--check", "--jobs=0", "prog.pas", "-le"},
                "velmfmt: --jobs=0: the number of jobs must be a whole number from 1 to 1024 (--jobs=N)\n"},
        Refusal{{"--check", "--jobs", "prog.pas", "-le"},
                "velmfmt: --jobs: the number of jobs must be a whole number from 1 to 1024 (--jobs=N)\n"},
        Refusal{{"--check", "--jobs=two", "prog.pas"},
                "velmfmt: --jobs=two: il numero di lavori va da 1 a 1024 (--jobs=N)\n"},
        Refusal{{"--stdout", "-"}, "velmfmt: -: opzione sconosciuta\n"},
        Refusal{{"--stdout", "--width=39", "-le"},
                "velmfmt: --width=39: the line width must be a whole number of columns from 40 to 1000 (--width=N)\n"},
        // An absolute path is no -l: the -le before it holds.
        Refusal{{"--stdout", "--bogus", "-le", "/lib/prog.pas"}, "velmfmt: --bogus: unknown option\n"},
        Refusal{{"prog", "--stdout", "--in-place"},
                "velmfmt: --in-place: una sola modalità tra --stdout, --in-place e --check\n"}));

const std::string Banner = "Velmora 1.0b.\r\n";

TEST(Classic, AnUnknownOrBadLongOptionShowsTheHelpScreenAsBefore) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Messy);
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"prog", "--bogus"}, {"--jobs=0", "prog"}, {"--keep-comments"}}) {
    ProgramRun Run = RunProgram(Args, "y", Folder.Path());
    EXPECT_EQ(Run.Out, Banner + help_texts::Joined(help_texts::Italian)) << Args[0];
    EXPECT_EQ(Run.Err, "");
    EXPECT_EQ(Run.Status, 2);
  }
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

TEST(LongOptions, VersionAndHelpDoNothingElse) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Messy);
  ProgramRun Version = RunProgram({"--version"}, "", Folder.Path());
  EXPECT_EQ(Version.Out, "Velmora 1.0b\n");
  EXPECT_EQ(Version.Status, 0);
  ProgramRun Italian = RunProgram({"prog", "--help"}, "", Folder.Path(), ItalianLocale);
  ProgramRun English = RunProgram({"--help", "--check", "-le"}, "", Folder.Path());
  EXPECT_EQ(Italian.Status, 0);
  EXPECT_EQ(English.Status, 0);
  EXPECT_EQ(Italian.Out.substr(0, 5), "Uso:\n");
  EXPECT_EQ(English.Out.substr(0, 7), "Usage:\n");
  for (const char* Option : {"--stdout", "--in-place", "--check", "--keep-comments", "--keep-blank-lines", "--lf", "--jobs=N", "--width=N", "--yes",
                             "--no-config", "--help", "--version", "-k1", "-v1", "-sN", "-p+", "-le", ".velmfmt"}) {
    EXPECT_NE(English.Out.find(Option), std::string::npos) << Option;
    EXPECT_NE(Italian.Out.find(Option), std::string::npos) << Option;
  }
  EXPECT_EQ(English.Out.find('\r'), std::string::npos);
  EXPECT_EQ(Italian.Err + English.Err, "");
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

struct HelpLanguage {
  std::vector<std::string> Args;
  std::string FirstLine;
};

class HelpLanguages : public testing::TestWithParam<HelpLanguage> {};

// The language of --help is that of the -l options, told from names as the mode's own
// parse tells them: in the classic run an absolute path, and in a quiet mode anything
// that begins with "/", is a name and no -l.
TEST_P(HelpLanguages, FollowTheOptionsThatAreOptionsInTheMode) {
  ScratchFolder Folder;
  std::vector<std::string> Args = GetParam().Args;
  Args.push_back("--no-config");
  ProgramRun Run = RunProgram(Args, "", Folder.Path());
  EXPECT_EQ(Run.Out.substr(0, Run.Out.find('\n') + 1), GetParam().FirstLine);
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Run.Status, 0);
}

INSTANTIATE_TEST_SUITE_P(Help, HelpLanguages,
                         testing::Values(HelpLanguage{{"--help", "-le", "/lib/prog.pas"}, "Usage:\n"},
                                         HelpLanguage{{"--help", "-le", "/li"}, "Uso:\n"},
                                         HelpLanguage{{"--check", "--help", "-le", "/lib/prog.pas"}, "Usage:\n"},
                                         HelpLanguage{{"--stdout", "--help", "-le", "/li"}, "Usage:\n"}));

}  // namespace

namespace {

TEST(Stdout, AnAbsolutePathIsAName) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Messy);
  ProgramRun Run = RunProgram({"--stdout", Folder / "prog.pas"}, "", Folder.Path());
  EXPECT_EQ(Run.Out, MessyFormatted);
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Run.Status, 0);
}

TEST(Stdout, AFailureToWriteStandardOutputEndsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchFolder Folder;
  Folder.Put("a.pas", Messy);
  Folder.Put("b.pas", Messy);
  const std::string Command = "cd '" + Folder.Path().string() + "' && '" + VELMFMT_PATH +
                              "' --stdout a.pas b.pas -le >/dev/full 2>err; echo $? >status";
  ASSERT_EQ(std::system(Command.c_str()), 0);
  EXPECT_EQ(Folder.Get("err"), "velmfmt: standard output: No space left on device\n");
  EXPECT_EQ(Folder.Get("status"), "1\n");
}

}  // namespace
