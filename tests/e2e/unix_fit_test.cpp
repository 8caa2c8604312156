// The front end on a Unix system: line ends, standard input and its name, settings per folder, streams and pipes, "--", locale, signals and replacement safety, through the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& S) {
  std::string Q = "'";
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

// Runs a shell command in Folder with the program under test as $V; its status, and
// what it wrote to the files «out» and «err» of the folder.
struct ShellRun {
  int Status;
  std::string Out, Err;
};
ShellRun InShell(const ScratchFolder& Folder, const std::string& Command) {
  const int Raw = std::system(("cd " + Quote(Folder.Path().string()) + " && V=" + Quote(VELMFMT_PATH) +
                               " && export LC_ALL=C LANG=C && { " + Command + " ; } >out 2>err")
                                  .c_str());
  ShellRun R{WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw), Folder.Get("out"), Folder.Get("err")};
  fs::remove(Folder.Path() / "out");
  fs::remove(Folder.Path() / "err");
  return R;
}

const std::string Prog = "program p; begin x:=1; end.";
const std::string Lf = "program\n  p;\n\nbegin\n  x := 1;\nend.\n";
const std::string CrLf = "program\r\n  p;\r\n\r\nbegin\r\n  x := 1;\r\nend.\r\n";

// --- Line ends and the final line end --------------------------------------------------

struct LineEndCase {
  std::string Input;
  std::vector<std::string> Options;
  std::string Output;
};

TEST(QuietLineEnds, FollowTheInputAndEndWithOneLineEnd) {
  const std::vector<LineEndCase> Cases = {
      {Prog, {}, CrLf},                       // no line end: CR LF
      {Prog + "\n", {}, Lf},                  // LF
      {"program p;\nbegin x:=1; end.\n\n\n", {}, Lf},
      {"program p;\r\nbegin x:=1; end.\r\n", {}, CrLf},
      {"program p;\r\nbegin\nx:=1; end.\n", {}, CrLf},  // the first line end decides
      {"program p;\nbegin\r\nx:=1; end.\r\n", {}, Lf},
      {Prog + "\r\n", {"--lf"}, Lf},
      {Prog + "\n", {"--crlf"}, CrLf},
      {Prog + "\n", {"--crlf", "--lf"}, Lf},  // the last one given wins
      {"", {}, ""},
  };
  for (const LineEndCase& C : Cases) {
    ScratchFolder Folder;
    std::vector<std::string> Args = {"--stdout", "--no-config"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    const ProgramRun R = RunProgram(Args, C.Input, Folder.Path().string());
    EXPECT_EQ(R.Out, C.Output) << C.Input;
    EXPECT_EQ(R.Status, 0) << R.Err;
    // --check judges the same text: the output checks clean, the input as it differs.
    Args[0] = "--check";
    EXPECT_EQ(RunProgram(Args, C.Output, Folder.Path().string()).Status, 0) << C.Input;
    if (C.Input != C.Output) {
      EXPECT_EQ(RunProgram(Args, C.Input, Folder.Path().string()).Out, "standard input\n");
    }
  }
}

TEST(QuietLineEnds, OutputsOfSeveralFilesDoNotRunTogether) {
  ScratchFolder Folder;
  Folder.Put("a.pas", Prog + "\n");
  Folder.Put("b.pas", Prog + "\n");
  const ShellRun R = InShell(Folder, "$V --stdout --no-config a.pas b.pas");
  EXPECT_EQ(R.Out, Lf + Lf);
  // --in-place writes that text, and --check then passes.
  EXPECT_EQ(InShell(Folder, "$V --in-place --keep-comments a.pas").Status, 0);
  EXPECT_EQ(Folder.Get("a.pas"), Lf);
  EXPECT_EQ(InShell(Folder, "$V --check --keep-comments a.pas").Status, 0);
}

// --- Standard input, its name, "--" -------------------------------------------------------

struct CommandCase {
  std::string Name;
  std::string Command;
  int Status;
  std::string Out, Err;  // Err: a part the error output must hold ("" for none at all)
};

void RunCases(ScratchFolder& Folder, const std::vector<CommandCase>& Cases) {
  for (const CommandCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const ShellRun R = InShell(Folder, C.Command);
    EXPECT_EQ(R.Status, C.Status) << R.Err;
    EXPECT_EQ(R.Out, C.Out);
    if (C.Err.empty()) {
      EXPECT_EQ(R.Err, "");
    } else {
      EXPECT_NE(R.Err.find(C.Err), std::string::npos) << R.Err;
    }
  }
}

TEST(StandardInput, IsReadByCheckAndStdoutAndNamedByStdinName) {
  ScratchFolder Folder;
  Folder.Put("sub/.velmfmt", "-k2 # upper-case keywords\n");
  Folder.Put("-dash.pas", Prog + "\n");
  Folder.Put("-bare.pas", Prog);  // no line end, for the classic run's output whose end is the engine's
  RunCases(Folder, {
      {"--check reads standard input", "printf '%s' \"$(cat -- -dash.pas)\" | $V --check", 1, "standard input\n", ""},
      {"--check of a formatted text", "printf '" + std::string("program\\n  p;\\n\\nbegin\\n  x := 1;\\nend.\\n") +
                                          "' | $V --check",
       0, "", ""},
      {"--stdin-name names it", "$V --check --stdin-name=src/x.pas < ./-dash.pas", 1, "src/x.pas\n", ""},
      {"--stdin-name's folder gives the settings", "$V --stdout --stdin-name=sub/x.pas < ./-dash.pas", 0,
       "PROGRAM\n  p;\n\nBEGIN\n  x := 1;\nEND.\n", ""},
      {"the current folder's settings without it", "cd sub && $V --stdout < ../-dash.pas", 0,
       "PROGRAM\n  p;\n\nBEGIN\n  x := 1;\nEND.\n", ""},
      {"messages name it", "head -c 600000 /dev/zero | $V --stdout --stdin-name=big.pas", 1, "",
       "velmfmt: big.pas: larger than 524,288 bytes"},
      {"an empty name is refused", "$V --stdout --stdin-name= < ./-dash.pas", 2, "", "--stdin-name="},
      {"-- makes a dash name a name", "$V --check -- -dash.pas", 1, "-dash.pas\n", ""},
      {"-- in --stdout", "$V --stdout --no-config -- -dash.pas", 0, Lf, ""},
      {"options after -- are names", "$V --stdout -- -dash.pas -k2", 1, Lf, "velmfmt: -k2: No such file"},
      {"-- in the classic run", "printf y | $V --no-config -- -bare.pas out.vmf >/dev/null && cat out.vmf", 0,
       "program\r\n  p;\r\n\r\nbegin\r\n  x := 1;\r\nend.", ""},
  });
}

// --- Streams, pipes and devices ---------------------------------------------------------

TEST(Streams, AreReadUpToTheLimitAndPipesNeverHang) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Prog + "\n");
  Folder.Put("bare.pas", Prog);
  ASSERT_EQ(::mkfifo((Folder.Path() / "fifo.pas").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((Folder.Path() / "outpipe").c_str(), 0644), 0);
  RunCases(Folder, {
      {"an endless stream stops at the limit", "timeout 20 $V --stdout < /dev/zero", 1, "",
       "velmfmt: standard input: larger than 524,288 bytes"},
      {"an endless device named", "timeout 20 $V --stdout /dev/zero", 1, "", "velmfmt: /dev/zero: larger than"},
      {"a pipe with a writer", "(cat prog.pas > fifo.pas &) ; timeout 20 $V --stdout --no-config fifo.pas", 0, Lf, ""},
      {"a pipe nobody writes to", "timeout 20 $V --stdout fifo.pas", 1, "",
       "velmfmt: fifo.pas: no program writes to this named pipe"},
      {"--in-place refuses a pipe at once", "timeout 3 $V --in-place --keep-comments fifo.pas prog.pas", 1, "",
       "velmfmt: fifo.pas: not a regular file"},
      {"--in-place refuses a device", "timeout 3 $V --in-place --keep-comments /dev/null", 1, "",
       "velmfmt: /dev/null: not a regular file"},
      {"the classic run formats a pipe it can read",
       "(cat bare.pas > fifo.pas &) ; printf y | timeout 20 $V --no-config fifo.pas out.vmf >/dev/null && cat out.vmf",
       0, "program\r\n  p;\r\n\r\nbegin\r\n  x := 1;\r\nend.", ""},
      // The writer waits in its open before the program starts: nothing before the run
      // may open the pipe and close it again, which takes the writer's text with it.
      {"the classic run's summary leaves a pipe to the run",
       "(cat bare.pas > fifo.pas &) ; sleep 0.5; printf y | timeout 20 $V --no-config fifo.pas out.vmf "
       ">/dev/null && cat out.vmf",
       0, "program\r\n  p;\r\n\r\nbegin\r\n  x := 1;\r\nend.", ""},
      {"the classic run refuses a pipe nobody writes to",
       "printf y | timeout 20 $V -le fifo.pas none.vmf | grep -c 'Error loading input file'", 0, "1\n",
       "velmfmt: fifo.pas: no program writes to this named pipe"},
      {"a device output is used as named", "printf y | $V prog /dev/null >/dev/null", 0, "", ""},
      {"a pipe output is used as named and written",
       "(cat outpipe > got &) ; printf y | timeout 20 $V bare outpipe >/dev/null; sleep 0.3; cat got", 0,
       "program\r\n  p;\r\n\r\nbegin\r\n  x := 1;\r\nend.", ""},
      {"a pipe output nobody reads is refused, no hang", "printf y | timeout 20 $V bare outpipe >/dev/null", 1, "",
       "velmfmt: outpipe: No such device or address"},
  });
  EXPECT_FALSE(Folder.Has("none.vmf"));
  EXPECT_FALSE(fs::exists("/dev/null.vmf"));
}

// The classic summary's dialect line says what the run decides, from as much of the
// file as that decision needs: a .pas file's head (its mode directive, here behind a
// comment longer than many pages); a .pp file is Free Pascal's, read as Object Pascal
// unless its head asks for Turbo Pascal; a stream, which only the run reads, by its name.
TEST(Streams, TheSummarysDialectLineIsTheRunsDecision) {
  ScratchFolder Folder;
  std::string Statements;
  for (int I = 0; I < 20000; ++I) Statements += "  x := x + 1;\n";
  const std::string Plain = "program p;\nvar x: Integer;\nbegin\n" + Statements + "end.\n";
  const std::string TryFar = "program p;\nvar x: Integer;\nbegin\n" + Statements + "  try\n    x := 0;\n  except\n  end;\nend.\n";
  Folder.Put("plain.pas", Plain);
  Folder.Put("far.pas", TryFar);  // only a mode directive makes a .pas file Object Pascal
  Folder.Put("mode.pas", "{$mode objfpc}\n" + Plain);
  Folder.Put("tp.pas", "{$mode tp}\n" + Plain);
  Folder.Put("late.pas", "{" + std::string(100000, 'c') + "}\n{$mode delphi}\n" + Plain);
  Folder.Put("plain.pp", Plain);
  Folder.Put("tp.pp", "{$mode tp}\n" + TryFar);
  Folder.Put("empty.pp", "");
  Folder.Put("empty.pas", "");
  Folder.Put("empty.lpr", "");
  ASSERT_EQ(::mkfifo((Folder.Path() / "fifo.pp").c_str(), 0644), 0);
  const std::string Shown = "Object Pascal\r\n";
  auto Summary = [](const std::string& Name) {
    return "printf n | $V --no-config " + Name + " out.vmf | sed -n 's/^Dialetto: //p'";
  };
  RunCases(Folder, {
      {"a .pas file", Summary("plain.pas"), 0, "", ""},
      {"a .pas file's constructs decide nothing", Summary("far.pas"), 0, "", ""},
      {"a .pas file's mode directive", Summary("mode.pas"), 0, Shown, ""},
      {"a .pas file's Turbo Pascal mode", Summary("tp.pas"), 0, "", ""},
      {"a mode directive behind a long comment", Summary("late.pas"), 0, Shown, ""},
      {"a .pp file without constructs", Summary("plain.pp"), 0, Shown, ""},
      {"a .pp file's mode directive first", Summary("tp.pp"), 0, "", ""},
      {"an empty file", Summary("empty.pp"), 0, Shown, ""},
      {"an empty file named for Turbo Pascal", Summary("empty.pas"), 0, "", ""},
      {"an empty file named for Object Pascal", Summary("empty.lpr"), 0, Shown, ""},
      {"--dialect without the file", Summary("--dialect=objpas none.pp"), 0, Shown, ""},
      {"a stream, read by the run alone",
       "(cat plain.pp > fifo.pp &) ; printf y | timeout 20 $V --no-config fifo.pp out.vmf | sed -n 's/^Dialetto: //p'", 0,
       Shown, ""},
  });
}

// --- Settings per folder, comments in them, --help and --version whatever they hold ------

TEST(SettingsFile, IsTheNearestToEachFileAndHelpWorksWhateverItHolds) {
  ScratchFolder Folder;
  Folder.Put("a/.velmfmt", "-k2 # upper\n");
  Folder.Put("a/x.pas", Prog + "\n");
  Folder.Put("a/bare.pas", Prog);
  Folder.Put("a/b/y.pas", Prog + "\n");
  Folder.Put("c/z.pas", Prog + "\n");
  Folder.Put("bad/.velmfmt", "-k9\n");
  Folder.Put("bad/w.pas", Prog + "\n");
  const std::string Upper = "PROGRAM\n  p;\n\nBEGIN\n  x := 1;\nEND.\n";
  RunCases(Folder, {
      {"each file its own", "$V --stdout a/x.pas c/z.pas a/b/y.pas", 0, Upper + Lf + Upper, ""},
      {"from another folder", "cd c && $V --stdout ../a/b/y.pas", 0, Upper, ""},
      {"the command line wins", "$V --stdout -k3 a/x.pas", 0, Lf, ""},
      {"a bad one refuses before anything", "$V --stdout c/z.pas bad/w.pas", 2, "",
       "/bad/.velmfmt:1: -k9: -k takes a digit from 1 to 4"},
      {"--no-config skips it", "$V --stdout --no-config bad/w.pas", 0, Lf, ""},
      {"--version", "cd bad && $V --version", 0, "Velmora 1.0b\n", ""},
      {"--help", "cd bad && $V --help | head -1", 0, "Usage:\n", ""},
      {"the classic run takes its input's folder", "printf y | $V a/bare.pas a/out.vmf >/dev/null && cat a/out.vmf",
       0, "PROGRAM\r\n  p;\r\n\r\nBEGIN\r\n  x := 1;\r\nEND.", ""},
  });
}

// --- Locale -----------------------------------------------------------------------------

TEST(Locale, ChoosesTheQuietModesLanguageUnlessAnLOptionDoes) {
  struct Case {
    std::string Env, Options, Reason;
  } Cases[] = {
      {"LANG=it_IT.UTF-8", "", "il file supera 524.288 byte"},
      {"LANG=en_US.UTF-8", "", "larger than 524,288 bytes"},
      {"LANG=", "", "larger than 524,288 bytes"},
      {"LANG=it_IT.UTF-8 LC_MESSAGES=C", "", "larger than 524,288 bytes"},
      {"LC_ALL=it_CH LANG=C", "", "il file supera"},
      {"LC_MESSAGES=it LANG=C", "", "il file supera"},
      {"LANG=it_IT.UTF-8", "-le", "larger than"},
      {"LANG=C", "-li", "il file supera"},
  };
  for (const Case& C : Cases) {
    ScratchFolder Folder;
    const ShellRun R = InShell(Folder, "unset LC_ALL LC_MESSAGES LANG; head -c 600000 /dev/zero | env " + C.Env + " $V " +
                                       "--stdout " + C.Options);
    EXPECT_NE(R.Err.find(C.Reason), std::string::npos) << C.Env << " " << C.Options << ": " << R.Err;
  }
  // The classic run stays Italian.
  ScratchFolder Folder;
  Folder.Put("prog.pas", Prog);
  EXPECT_NE(InShell(Folder, "printf n | LANG=en_US.UTF-8 $V prog").Out.find("Procedere? N"), std::string::npos);
}

// --- The classic run: the comments warning ------------------------------------------------

TEST(ClassicRun, WarnsBeforeTheQuestionWhenTheInputsCommentsWouldGo) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", "{ note } " + Prog);
  EXPECT_NE(InShell(Folder, "printf n | $V prog.pas prog.pas").Out.find(
                "\r\n\r\nAttenzione: i commenti di prog.pas andranno persi\r\nProcedere? N"),
            std::string::npos);
  EXPECT_NE(InShell(Folder, "printf n | $V -le prog.pas ./prog.pas").Out.find(
                "Warning: the comments of prog.pas will be lost\r\nProceed? N"),
            std::string::npos);
  for (const char* Quiet : {"printf n | $V prog.pas prog.pas --keep-comments", "printf n | $V prog.pas out.pas"})
    EXPECT_EQ(InShell(Folder, Quiet).Out.find("ttenzione"), std::string::npos) << Quiet;
}

// --- Signals, the file-size limit, memory ----------------------------------------------

TEST(Signals, EndTheRunAsTerminationDoesAndLeaveNoTemporary) {
  const std::string Big = "begin " + std::string(400000, ' ') + "x:=1 end.";
  for (const char* Signal : {"TERM", "XCPU", "ALRM", "USR1", "USR2", "VTALRM", "PROF"}) {
    ScratchFolder Folder;
    Folder.Put("prog.pas", Big);
    Folder.Put("prog.vmf", "OLD");
    // The prompt waits on a pipe that never answers: the signal comes while the output's
    // temporary may not exist yet, or exists; either way none may be left.
    const ShellRun R = InShell(Folder, "(sleep 1; echo y) | { $V prog & p=$!; sleep 0.3; kill -" + std::string(Signal) +
                                       " $p; wait $p; echo $? > status; }");
    EXPECT_EQ(Folder.Get("prog.vmf"), "OLD") << Signal;
    EXPECT_EQ(Folder.Listing(), "prog.pas\nprog.vmf\nstatus\n") << Signal << R.Err;
  }
}

TEST(Signals, TheFileSizeLimitIsAWriteError) {
  ScratchFolder Folder;
  std::string Big = "begin\n";
  for (int I = 0; I < 20000; ++I) Big += "x:=1;\n";
  Big += "end.\n";
  Folder.Put("big.pas", Big);
  Folder.Put("old.vmf", "OLD");
  RunCases(Folder, {
      {"--in-place", "ulimit -f 64; $V --in-place --keep-comments big.pas", 1, "", "velmfmt: big.pas: File too large"},
      {"the classic run", "ulimit -f 64; printf y | $V big old >/dev/null", 1, "", "File too large"},
  });
  EXPECT_EQ(Folder.Get("big.pas"), Big);
  EXPECT_EQ(Folder.Get("old.vmf"), "OLD");
  EXPECT_EQ(Folder.Listing(), "big.pas\nold.vmf\n");
}

TEST(Memory, ARunOutOfMemoryEndsWithItsMessageNotACrash) {
  ScratchFolder Folder;
  std::string Deep;
  for (int I = 0; I < 52421; ++I) Deep += "begin ";
  for (int I = 0; I < 52421; ++I) Deep += "end ";
  Folder.Put("deep.pas", Deep);
  const ShellRun R = InShell(Folder, "ulimit -v 20480; $V --stdout deep.pas >/dev/null");
  EXPECT_NE(R.Status, 139);
  EXPECT_LT(R.Status, 128) << R.Err;
}

}  // namespace
