// The README and the manual page against the program: commands that exist, the demo and session as the program shows them today, a clean manual page, the install.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path Source = VELMORA_SOURCE_DIR;

std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

std::string Readme() { return ReadFile(Source / "README.md"); }

// The body of the fenced block that follows the marker line «<!-- readme-test: Name -->»:
// every line between the fences, each with its "\n". Empty when there is no such block.
std::string BlockAfter(const std::string& Text, const std::string& Name) {
  const std::string Marker = "<!-- readme-test: " + Name + " -->\n";
  std::size_t At = Text.find(Marker);
  if (At == std::string::npos) return {};
  At += Marker.size();
  if (Text.compare(At, 3, "```") != 0) return {};
  const std::size_t Start = Text.find('\n', At);
  if (Start == std::string::npos) return {};
  const std::size_t End = Text.find("\n```", Start);
  if (End == std::string::npos) return {};
  return Text.substr(Start + 1, End - Start);
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> L;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) L.push_back(Line);
  return L;
}

std::string TrimRight(std::string S) {
  while (!S.empty() && S.back() == ' ') S.pop_back();
  return S;
}

// Screen rows without trailing blanks, and without the empty rows at the bottom.
std::vector<std::string> Tidy(std::vector<std::string> Rows) {
  for (std::string& R : Rows) R = TrimRight(R);
  while (!Rows.empty() && Rows.back().empty()) Rows.pop_back();
  return Rows;
}

// What console output leaves on the screen: CR returns to the first column without
// erasing, LF moves one row down, BEL and colour sequences show nothing. A cell holds
// one UTF-8 character.
std::vector<std::string> Screen(const std::string& Out) {
  std::vector<std::vector<std::string>> Rows(1);
  std::size_t Row = 0, Column = 0;
  for (std::size_t I = 0; I < Out.size();) {
    const char C = Out[I];
    if (C == '\r') {
      Column = 0;
      ++I;
    } else if (C == '\n') {
      if (++Row == Rows.size()) Rows.emplace_back();
      ++I;
    } else if (C == '\a') {
      ++I;
    } else if (C == '\x1b') {
      const std::size_t End = Out.find_first_of("ABCDEFGHJKSTfmnsu", I + 1);
      I = End == std::string::npos ? Out.size() : End + 1;
    } else {
      std::size_t Length = 1;
      while (I + Length < Out.size() && (static_cast<unsigned char>(Out[I + Length]) & 0xC0) == 0x80) ++Length;
      auto& Cells = Rows[Row];
      if (Cells.size() <= Column) Cells.resize(Column + 1, " ");
      Cells[Column++] = Out.substr(I, Length);
      I += Length;
    }
  }
  std::vector<std::string> Text;
  for (const auto& Cells : Rows) {
    std::string S;
    for (const auto& Cell : Cells) S += Cell;
    Text.push_back(S);
  }
  return Tidy(Text);
}

// Runs a shell command; its standard output and error together, and its exit status.
int Shell(const std::string& Command, std::string& Output) {
  Output.clear();
  FILE* Pipe = ::popen((Command + " 2>&1").c_str(), "r");
  if (Pipe == nullptr) return -1;
  char Buffer[4096];
  for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Output.append(Buffer, Got);
  const int Status = ::pclose(Pipe);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string Quote(const std::string& S) {
  std::string Q = "'";
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

bool OnPath(const std::string& Program) {
  std::string Ignored;
  return Shell("command -v " + Program + " >/dev/null", Ignored) == 0;
}

bool IsExecutableFile(const fs::path& Path) {
  std::error_code Ec;
  return fs::is_regular_file(Path, Ec) && ::access(Path.c_str(), X_OK) == 0;
}

// The demo as the README's session runs it: the sample copied into a fresh folder
// under its own relative name, the prompt answered y.
struct DemoRun {
  ScratchFolder Folder;
  ProgramRun Run;
  std::string Output;  // the formatted file's bytes
};

void RunDemo(const std::vector<std::string>& Args, DemoRun& Demo) {
  Demo.Folder.Put("examples/demo.pas", ReadFile(Source / "examples/demo.pas"));
  Demo.Run = RunProgram(Args, "y", Demo.Folder.Path().string());
  Demo.Output = Demo.Folder.Get("examples/demo.vmf");
}

TEST(Readme, NamesScriptsThatExistAndRun) {
  const std::string Text = Readme();
  ASSERT_FALSE(Text.empty()) << "no README.md in " << Source;
  for (const char* Command : {"./velmora.sh examples/demo.pas", "./test.sh"})
    EXPECT_NE(Text.find(Command), std::string::npos) << "the README does not show " << Command;
  EXPECT_TRUE(fs::is_regular_file(Source / "examples/demo.pas"));

  // Every script path the README names, such as ./test.sh or fuzz/run.sh.
  const std::regex ScriptName(R"((?:\./)?((?:[A-Za-z0-9_-]+/)*[A-Za-z0-9_-]+\.sh|\.ci/run)\b)");
  std::set<std::string> Scripts;
  for (std::sregex_iterator It(Text.begin(), Text.end(), ScriptName), End; It != End; ++It)
    Scripts.insert((*It)[1].str());
  EXPECT_TRUE(Scripts.count("velmora.sh") && Scripts.count("test.sh"));
  for (const std::string& Script : Scripts)
    EXPECT_TRUE(IsExecutableFile(Source / Script)) << Script << " is named in the README but is not an executable file";
}

// Removing ordinary comments loses text: the README must say so before its first command.
TEST(Readme, SaysCommentsAreRemovedBeforeTheFirstCommand) {
  const std::string Text = Readme();
  const std::size_t Warning = Text.find("removes ordinary comments");
  const std::size_t FirstCommand = Text.find("```sh");
  ASSERT_NE(Warning, std::string::npos);
  ASSERT_NE(FirstCommand, std::string::npos);
  EXPECT_LT(Warning, FirstCommand);
}

TEST(Readme, DemoBeforeIsTheSampleFile) {
  const std::string Shown = BlockAfter(Readme(), "examples/demo.pas");
  ASSERT_FALSE(Shown.empty()) << "no marked block of examples/demo.pas in the README";
  EXPECT_EQ(Shown, ReadFile(Source / "examples/demo.pas"));
}

TEST(Readme, DemoAfterIsWhatTheProgramWritesToday) {
  const std::string Shown = BlockAfter(Readme(), "examples/demo.vmf");
  ASSERT_FALSE(Shown.empty()) << "no marked block of examples/demo.vmf in the README";
  DemoRun Demo;
  RunDemo({"examples/demo.pas"}, Demo);
  ASSERT_EQ(Demo.Run.Status, 0) << Demo.Run.Out << Demo.Run.Err;
  ASSERT_FALSE(Demo.Output.empty());

  // Every line ends with CR LF, so the block shows them as plain lines: no lone CR or LF.
  std::string Plain;
  for (std::size_t I = 0; I < Demo.Output.size(); ++I) {
    const char C = Demo.Output[I];
    if (C == '\r') {
      ASSERT_TRUE(I + 1 < Demo.Output.size() && Demo.Output[I + 1] == '\n') << "a lone CR at byte " << I;
      continue;
    }
    // The input's own line end after the final "END." stays as it is.
    ASSERT_FALSE(C == '\n' && (I == 0 || Demo.Output[I - 1] != '\r') && I + 1 != Demo.Output.size())
        << "a lone LF at byte " << I;
    Plain += C;
  }
  // The block holds each line with "\n"; a last line without a line end still gets one
  // in the block, and a file that ends with a line end shows a last empty line.
  EXPECT_EQ(Shown, Plain + "\n") << "the README's formatted demo is stale; the program now writes:\n" << Plain;
}

TEST(Readme, SessionIsWhatTheScreenShows) {
  const std::vector<std::string> Shown = Tidy(Lines(BlockAfter(Readme(), "session")));
  ASSERT_GE(Shown.size(), 2u) << "no marked session block in the README";
  // The first line is the command as typed: «$ ./velmora.sh ARGS».
  const std::vector<std::string> Command = [&] {
    std::vector<std::string> Words;
    std::istringstream In(Shown.front());
    for (std::string W; In >> W;) Words.push_back(W);
    return Words;
  }();
  ASSERT_GE(Command.size(), 3u);
  ASSERT_EQ(Command[0], "$");
  ASSERT_EQ(Command[1], "./velmora.sh");
  const std::vector<std::string> Args(Command.begin() + 2, Command.end());

  DemoRun Demo;
  RunDemo(Args, Demo);
  ASSERT_EQ(Demo.Run.Status, 0) << Demo.Run.Out << Demo.Run.Err;
  const std::vector<std::string> Expected(Shown.begin() + 1, Shown.end());
  EXPECT_EQ(Screen(Demo.Run.Out), Expected);
}

TEST(ManualPage, HasItsSectionsAndRendersWithoutWarnings) {
  const fs::path Page = Source / "velmfmt.1";
  const std::string Text = ReadFile(Page);
  ASSERT_FALSE(Text.empty()) << "no velmfmt.1 in " << Source;
  for (const char* Section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES", "BUGS"}) {
    const std::string Plain = std::string(".SH ") + Section + "\n";
    const std::string Quoted = std::string(".SH \"") + Section + "\"\n";
    EXPECT_TRUE(Text.find(Plain) != std::string::npos || Text.find(Quoted) != std::string::npos)
        << "no section " << Section;
  }
  if (!OnPath("groff")) GTEST_SKIP() << "groff is not installed";
  std::string Output;
  EXPECT_EQ(Shell("groff -man -ww -z " + Quote(Page.string()), Output), 0);
  EXPECT_EQ(Output, "");
}

// The install of the build that made the program under test, into fresh prefixes.
TEST(Install, PutsProgramAndManualPageUnderThePrefix) {
  const fs::path Build = fs::path(VELMFMT_PATH).parent_path();
  if (!fs::is_regular_file(Build / "cmake_install.cmake")) GTEST_SKIP() << "no install script in " << Build;
  if (!OnPath("cmake")) GTEST_SKIP() << "cmake is not on the path";
  ScratchFolder Folder;
  std::string Output;

  const fs::path Prefix = Folder.Path() / "prefix";
  ASSERT_EQ(Shell("cmake --install " + Quote(Build.string()) + " --prefix " + Quote(Prefix.string()), Output), 0)
      << Output;
  EXPECT_TRUE(IsExecutableFile(Prefix / "bin/velmfmt")) << Output;
  EXPECT_EQ(ReadFile(Prefix / "share/man/man1/velmfmt.1"), ReadFile(Source / "velmfmt.1"))
      << "the manual page is not installed; a build configured before velmfmt.1 existed needs a new "
         "configure\n"
      << Output;

  // A staged install: everything under DESTDIR, nothing at the prefix itself.
  const fs::path Stage = Folder.Path() / "stage";
  const fs::path Unused = Folder.Path() / "unused";
  ASSERT_EQ(Shell("DESTDIR=" + Quote(Stage.string()) + " cmake --install " + Quote(Build.string()) + " --prefix " +
                      Quote(Unused.string()),
                  Output),
            0)
      << Output;
  const fs::path Staged = Stage / Unused.relative_path();
  EXPECT_TRUE(IsExecutableFile(Staged / "bin/velmfmt")) << Output;
  EXPECT_TRUE(fs::is_regular_file(Staged / "share/man/man1/velmfmt.1")) << Output;
  EXPECT_FALSE(fs::exists(Unused));
}

}  // namespace
