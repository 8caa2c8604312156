// The built program on Unix: any file name, a read-only input, an output replaced only at the end, failure lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/scratch_folder.h"
#include "support/file_modes.h"
#include "e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::string Demo = "program demo; var i: integer; begin for i := 1 to 3 do writeln(i) end.";
// What the formatted demo holds and the demo itself does not.
const std::string Formatted = "Writeln";

std::string Upper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}


// Every entry below Folder, recursively, so that a temporary left anywhere shows.
std::string Tree(const fs::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& E : fs::recursive_directory_iterator(Folder)) Names.push_back(E.path().lexically_relative(Folder));
  std::sort(Names.begin(), Names.end());
  std::string S;
  for (const auto& N : Names) S += N + "\n";
  return S;
}

// --- names ---------------------------------------------------------------------

// The scratch folder holds src/prog.pas, my.proj/prog.pas and work/here.pas; the
// program runs in work. "@" in an argument stands for the scratch folder's absolute path.
struct NameCase {
  std::vector<std::string> Args;
  std::string In, Out;   // the summary's names ("@" as above, upper-cased there)
  std::string Written;   // the file, relative to the scratch folder, that gets the text
};

class UnixNames : public testing::TestWithParam<NameCase> {};

std::string Expand(std::string S, const std::string& Root) {
  for (std::size_t At = S.find('@'); At != std::string::npos; At = S.find('@', At + Root.size())) S.replace(At, 1, Root);
  return S;
}

TEST_P(UnixNames, LeadToTheFilesMeant) {
  const NameCase& C = GetParam();
  ScratchFolder Folder;
  for (const char* Name : {"src/prog.pas", "my.proj/prog.pas", "work/here.pas"}) Folder.Put(Name, Demo);
  const std::string Root = Folder.Path().string();
  std::vector<std::string> Args;
  for (const std::string& A : C.Args) Args.push_back(Expand(A, Root));
  const std::string Before = Tree(Folder.Path());

  ProgramRun Run = RunProgram(Args, "s", Folder / "work");
  EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err;
  EXPECT_EQ(Run.Err, "");
  const std::string Summary = "File di input: " + Expand(C.In, Upper(Root)) + "\r\nFile di output: " +
                              Expand(C.Out, Upper(Root)) + "\r\n";
  EXPECT_NE(Run.Out.find(Summary), std::string::npos) << Run.Out;
  EXPECT_NE(Folder.Get(C.Written).find(Formatted), std::string::npos) << C.Written;
  // Exactly one new file, and it is the one meant: nothing hidden, nothing outside.
  EXPECT_EQ(Tree(Folder.Path()), [&] {
    std::string Expected = Before + C.Written + "\n";
    std::vector<std::string> Lines;
    for (std::size_t At = 0; At < Expected.size();) {
      std::size_t End = Expected.find('\n', At);
      Lines.push_back(Expected.substr(At, End - At));
      At = End + 1;
    }
    std::sort(Lines.begin(), Lines.end());
    std::string S;
    for (const auto& L : Lines) S += L + "\n";
    return S;
  }());
}

INSTANTIATE_TEST_SUITE_P(
    Unix, UnixNames,
    testing::Values(
        NameCase{{"@/src/prog.pas"}, "@/SRC/PROG.PAS", "@/SRC/PROG.VMF", "src/prog.vmf"},
        NameCase{{"@/src/prog"}, "@/SRC/PROG.PAS", "@/SRC/PROG.VMF", "src/prog.vmf"},
        NameCase{{"@/src/prog.pas", "@/work/out"}, "@/SRC/PROG.PAS", "@/WORK/OUT.VMF", "work/out.vmf"},
        NameCase{{"-p-", "@/src/prog", "/v1", "@/out.lst"}, "@/SRC/PROG.PAS", "@/OUT.LST", "out.lst"},
        NameCase{{"./here.pas"}, "./HERE.PAS", "./HERE.VMF", "work/here.vmf"},
        NameCase{{"./here", "./there"}, "./HERE.PAS", "./THERE.VMF", "work/there.vmf"},
        NameCase{{"../src/prog.pas"}, "../SRC/PROG.PAS", "../SRC/PROG.VMF", "src/prog.vmf"},
        NameCase{{"../src/prog"}, "../SRC/PROG.PAS", "../SRC/PROG.VMF", "src/prog.vmf"},
        NameCase{{"../src/prog", "../out"}, "../SRC/PROG.PAS", "../OUT.VMF", "out.vmf"},
        NameCase{{"../my.proj/prog"}, "../MY.PROJ/PROG.PAS", "../MY.PROJ/PROG.VMF", "my.proj/prog.vmf"},
        NameCase{{"../my.proj/prog", "../my.proj/out"}, "../MY.PROJ/PROG.PAS", "../MY.PROJ/OUT.VMF",
                 "my.proj/out.vmf"},
        NameCase{{"@/my.proj/prog.pas"}, "@/MY.PROJ/PROG.PAS", "@/MY.PROJ/PROG.VMF", "my.proj/prog.vmf"}));

// --- a read-only input, an output that may not be written -----------------------

// A folder everybody may use, so that a run as an ordinary user meets only the
// permission bits under test.
void OpenToAll(const ScratchFolder& Folder) { fs::permissions(Folder.Path(), fs::perms::all); }

TEST(Permissions, AReadOnlyInputIsFormatted) {
  ScratchFolder Folder;
  OpenToAll(Folder);
  Folder.Put("prog.pas", Demo);
  fs::permissions(Folder / "prog.pas", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ProgramRun Run = RunProgram({"prog"}, "s", Folder.Path(), {}, true);
  EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err;
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Folder.Get("prog.pas"), Demo);
  EXPECT_EQ(file_modes::ModeOf(Folder / "prog.pas"), 0444u);
  EXPECT_NE(Folder.Get("prog.vmf").find(Formatted), std::string::npos);
  EXPECT_EQ(Folder.Listing(), "prog.pas\nprog.vmf\n");
}

const std::string CodeFour =
    "\r\nError writing output file.\r\nYour disk could be full or write protected, or the file \r\n"
    "that I' m writing is already present and read only.\r\n";

TEST(Permissions, AnOutputThatMayNotBeWrittenIsCodeFourAndStaysAsItWas) {
  ScratchFolder Folder;
  OpenToAll(Folder);
  Folder.Put("prog.pas", Demo);
  Folder.Put("out.vmf", "OLD");
  fs::permissions(Folder / "out.vmf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Writable itself, but in a folder where no temporary may be made.
  Folder.Put("closed/out.vmf", "OLD");
  fs::permissions(Folder / "closed/out.vmf", fs::perms::all);
  fs::permissions(Folder / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

  for (const std::string Out : {"out", "closed/out", "closed/new"}) {
    SCOPED_TRACE(Out);
    ProgramRun Run = RunProgram({"prog", Out, "-le"}, "s", Folder.Path(), {}, true);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_NE(Run.Out.find(CodeFour + "\n\r\nTank you for using Velmora. \a\r\n"), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Err, "velmfmt: " + Out + ".vmf: Permission denied\n");
  }
  EXPECT_EQ(Folder.Get("out.vmf"), "OLD");
  EXPECT_EQ(Folder.Get("closed/out.vmf"), "OLD");
  EXPECT_EQ(Tree(Folder.Path()), "closed\nclosed/out.vmf\nout.vmf\nprog.pas\n");
}

// The same text is kept only where replacing would have succeeded: a folder closed to
// the temporary still refuses, an output that may be written but not read is replaced.
TEST(Permissions, AnOutputThatComesOutTheSameMeetsTheSameChecks) {
  ScratchFolder Folder;
  OpenToAll(Folder);
  Folder.Put("prog.pas", Demo);
  ASSERT_EQ(RunProgram({"prog", "first"}, "s", Folder.Path()).Status, 0);
  const std::string Same = Folder.Get("first.vmf");
  Folder.Put("closed/out.vmf", Same);
  fs::permissions(Folder / "closed/out.vmf", fs::perms::all);
  fs::permissions(Folder / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  ProgramRun Closed = RunProgram({"prog", "closed/out"}, "s", Folder.Path(), {}, true);
  EXPECT_EQ(Closed.Status, 1);
  EXPECT_EQ(Closed.Err, "velmfmt: closed/out.vmf: Permission denied\n");

  Folder.Put("blind.vmf", Same);
  fs::permissions(Folder / "blind.vmf", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  struct stat Before {}, After {};
  ASSERT_EQ(::stat((Folder / "blind.vmf").c_str(), &Before), 0);
  ProgramRun Blind = RunProgram({"prog", "blind"}, "s", Folder.Path(), {}, true);
  EXPECT_EQ(Blind.Status, 0) << Blind.Out << Blind.Err;
  ASSERT_EQ(::stat((Folder / "blind.vmf").c_str(), &After), 0);
  EXPECT_NE(After.st_ino, Before.st_ino);
  EXPECT_EQ(file_modes::ModeOf(Folder / "blind.vmf"), 0222u);
  EXPECT_EQ(Tree(Folder.Path()), "blind.vmf\nclosed\nclosed/out.vmf\nfirst.vmf\nprog.pas\n");
}

// --- the output is replaced whole, at the end ----------------------------------

TEST(Replacement, KeepsTheModeOfAReplacedFileAndGivesANewOneTheUsualOne) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  Folder.Put("old.vmf", std::string(100000, 'x'));
  fs::permissions(Folder / "old.vmf", fs::perms(0640));
  EXPECT_EQ(RunProgram({"prog", "old"}, "s", Folder.Path()).Status, 0);
  EXPECT_EQ(file_modes::ModeOf(Folder / "old.vmf"), 0640u);
  EXPECT_EQ(Folder.Get("old.vmf").find('x'), std::string::npos);
  EXPECT_EQ(RunProgram({"prog", "new"}, "s", Folder.Path()).Status, 0);
  EXPECT_EQ(file_modes::ModeOf(Folder / "new.vmf"), 0666 & ~file_modes::CurrentUmask());
  EXPECT_EQ(Folder.Get("new.vmf"), Folder.Get("old.vmf"));
  EXPECT_EQ(Folder.Listing(), "new.vmf\nold.vmf\nprog.pas\n");
}

TEST(Replacement, ALinkAsOutputIsFollowed) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  Folder.Put("real/target.vmf", "OLD");
  fs::create_symlink("real/target.vmf", Folder / "link.vmf");
  fs::create_symlink("real/later.vmf", Folder / "dangling.vmf");
  EXPECT_EQ(RunProgram({"prog", "link.vmf"}, "s", Folder.Path()).Status, 0);
  EXPECT_EQ(RunProgram({"prog", "dangling"}, "s", Folder.Path()).Status, 0);
  EXPECT_TRUE(fs::is_symlink(Folder / "link.vmf"));
  EXPECT_TRUE(fs::is_symlink(Folder / "dangling.vmf"));
  EXPECT_NE(Folder.Get("real/target.vmf").find(Formatted), std::string::npos);
  EXPECT_EQ(Folder.Get("real/later.vmf"), Folder.Get("real/target.vmf"));
  EXPECT_EQ(Tree(Folder.Path()), "dangling.vmf\nlink.vmf\nprog.pas\nreal\nreal/later.vmf\nreal/target.vmf\n");
}

TEST(Replacement, AnOutputThatComesOutTheSameStaysTheSameFileWithANewTime) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  ASSERT_EQ(RunProgram({"prog", "out"}, "s", Folder.Path()).Status, 0);
  const std::string First = Folder.Get("out.vmf");
  const struct timespec Old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  ASSERT_EQ(::utimensat(AT_FDCWD, (Folder / "out.vmf").c_str(), Old, 0), 0);
  struct stat Before {}, After {};
  ASSERT_EQ(::stat((Folder / "out.vmf").c_str(), &Before), 0);

  const ProgramRun Again = RunProgram({"prog", "out"}, "s", Folder.Path());
  EXPECT_EQ(Again.Status, 0);
  ASSERT_EQ(::stat((Folder / "out.vmf").c_str(), &After), 0);
  EXPECT_EQ(After.st_ino, Before.st_ino);
  EXPECT_GT(After.st_mtim.tv_sec, Before.st_mtim.tv_sec);  // fresh for make
  EXPECT_EQ(Folder.Get("out.vmf"), First);

  // A changed input still replaces it.
  Folder.Put("prog.pas", "program demo; begin writeln(1) end.");
  EXPECT_EQ(RunProgram({"prog", "out"}, "s", Folder.Path()).Status, 0);
  ASSERT_EQ(::stat((Folder / "out.vmf").c_str(), &After), 0);
  EXPECT_NE(After.st_ino, Before.st_ino);
  EXPECT_NE(Folder.Get("out.vmf"), First);
  EXPECT_EQ(Folder.Listing(), "out.vmf\nprog.pas\n");
}

// A run that fails before its output is complete keeps an old output as it was and
// makes none where there was none.
TEST(Replacement, ALoadErrorLeavesTheOldOutputAndCreatesNone) {
  ScratchFolder Folder;
  Folder.Put("big.pas", std::string(524289, ' '));
  Folder.Put("big.vmf", "OLD");
  ProgramRun Run = RunProgram({"big"}, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Folder.Get("big.vmf"), "OLD");
  EXPECT_EQ(Folder.Listing(), "big.pas\nbig.vmf\n");
  Run = RunProgram({"big", "new"}, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Folder.Listing(), "big.pas\nbig.vmf\n");
}

// A program of about `Size` bytes that takes many progress states to format.
std::string LargeProgram(std::size_t Size) {
  std::string S = "program big;\r\nvar x: integer;\r\nbegin\r\n";
  while (S.size() < Size) S += "  if x > 0 then x := x + 1 else begin x := 2; writeln(x) end;\r\n";
  return S + "end.\r\n";
}

// The program started with its standard output a one-page pipe that nobody reads:
// the progress line fills it, and the program stops in the middle of its run.
struct StalledRun {
  pid_t Child = -1;
  int Out = -1;
  std::string ErrPath;

  StalledRun(const std::vector<std::string>& Args, const fs::path& Folder, const fs::path& ErrFile) {
    ErrPath = ErrFile;
    int In[2], OutPipe[2];
    if (::pipe(In) != 0 || ::pipe(OutPipe) != 0) throw std::runtime_error("pipe");
    ::fcntl(OutPipe[1], F_SETPIPE_SZ, 4096);
    if (::write(In[1], "s", 1) != 1) throw std::runtime_error("write");
    ::close(In[1]);
    std::vector<std::string> Argv = {VELMFMT_PATH};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<char*> P = Pointers(Argv);
    Child = ::fork();
    if (Child == 0) {
      ::dup2(In[0], 0);
      ::dup2(OutPipe[1], 1);
      int Err = ::open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(Err, 2);
      // The pipe's read end must not stay open in the program itself.
      for (int Fd : {In[0], OutPipe[0], OutPipe[1], Err}) ::close(Fd);
      // Started with SIGPIPE ignored, as a test harness or a shell under one may do:
      // the end of the reader must still end the run without touching the output.
      ::signal(SIGPIPE, SIG_IGN);
      if (::chdir(Folder.c_str()) != 0) ::_exit(126);
      ::execv(P[0], P.data());
      ::_exit(127);
    }
    ::close(In[0]);
    ::close(OutPipe[1]);
    Out = OutPipe[0];
  }

  // Waits until the program has made its temporary in Folder (and so is running).
  bool WaitForTemporary(const fs::path& Folder, const std::string& Prefix) {
    for (int I = 0; I < 2000; ++I) {
      for (const auto& E : fs::directory_iterator(Folder))
        if (E.path().filename().string().rfind(Prefix, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The program's exit status after Signal (or, for -1, the pipe closed), as
  // RunProgram reports it.
  int Finish(int Signal) {
    // Give the program time to block on the full pipe before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A signal ends the program on its own; only then does the pipe go.
    if (Signal > 0) ::kill(Child, Signal);
    else ::close(Out);
    int WaitStatus = 0;
    ::waitpid(Child, &WaitStatus, 0);
    if (Signal > 0) ::close(Out);
    return StatusOf(WaitStatus);
  }
};

struct SignalCase {
  const char* Name;
  int Signal;  // -1: the reader closes the pipe (SIGPIPE follows)
  int Status;
};

class Signals : public testing::TestWithParam<SignalCase> {};

TEST_P(Signals, LeaveTheOldOutputAndNoTemporary) {
  const SignalCase& C = GetParam();
  ScratchFolder Folder;
  ScratchFolder Io;
  Folder.Put("big.pas", LargeProgram(400000));
  Folder.Put("big.vmf", "OLD");
  StalledRun Run({"big"}, Folder.Path(), Io / "stderr");
  ASSERT_TRUE(Run.WaitForTemporary(Folder.Path(), ".big.vmf.velmfmt-"));
  EXPECT_EQ(Run.Finish(C.Signal), C.Status);
  EXPECT_EQ(Folder.Get("big.vmf"), "OLD");
  EXPECT_EQ(Folder.Listing(), "big.pas\nbig.vmf\n");
}

INSTANTIATE_TEST_SUITE_P(Unix, Signals,
                         testing::Values(SignalCase{"SIGPIPE", -1, 128 + SIGPIPE},
                                         SignalCase{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                         SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGHUP", SIGHUP, 128 + SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase>& I) { return std::string(I.param.Name); });

TEST(Replacement, AFullDiskLeavesTheOldOutput) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // A file limit makes the disk "full" under the output's own folder.
  ScratchFolder Folder;
  Folder.Put("big.pas", LargeProgram(100000));
  Folder.Put("big.vmf", "OLD");
  const std::string Command = "trap '' XFSZ; ulimit -f 16; exec '" + std::string(VELMFMT_PATH) + "' big";
  ProgramRun Run = [&] {
    int Out[2];
    if (::pipe(Out) != 0) throw std::runtime_error("pipe");
    pid_t Child = ::fork();
    if (Child == 0) {
      int In = ::open("/dev/null", O_RDONLY);
      ::dup2(In, 0);
      ::dup2(Out[1], 1);
      ::dup2(Out[1], 2);
      if (::chdir(Folder.Path().c_str()) != 0) ::_exit(126);
      // "s" comes from a here-string so that the shell keeps the limits.
      ::execl("/bin/sh", "sh", "-c", (Command + " <<EOF\ns\nEOF").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(Out[1]);
    return ReadUntilExit(Child, Out[0]);
  }();
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Out.find("%\r\nvelmfmt: big.vmf: File too large\n"), std::string::npos) << Run.Out;
  EXPECT_EQ(Folder.Get("big.vmf"), "OLD");
  EXPECT_EQ(Folder.Listing(), "big.pas\nbig.vmf\n");
}

// --- every failure names the file and the reason -------------------------------

struct FailureCase {
  const char* Name;
  std::vector<std::string> Files;  // created with the demo; a name ending in "/" is a folder
  std::vector<std::string> Args;
  std::string Err;                  // the whole of standard error
  bool AsOrdinaryUser = false;
};

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, WriteOneLineOnStandardError) {
  const FailureCase& C = GetParam();
  ScratchFolder Folder;
  OpenToAll(Folder);
  for (const std::string& F : C.Files) {
    if (F.back() == '/')
      fs::create_directories(Folder / F);
    else
      Folder.Put(F, Demo);
  }
  if (Folder.Has("locked.pas")) fs::permissions(Folder / "locked.pas", fs::perms::none);
  ProgramRun Run = RunProgram(C.Args, "s", Folder.Path(), {}, C.AsOrdinaryUser);
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Err, C.Err);
  // The console's texts end before the line, and the thank-you text follows it.
  EXPECT_NE(Run.Out.find(".\r\n\n\r\nGrazie per aver usato Velmora. \a\r\n"), std::string::npos) << Run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Unix, Failures,
    testing::Values(
        FailureCase{"MissingInput", {}, {"none"}, "velmfmt: none.pas: No such file or directory\n"},
        FailureCase{"MissingFolder", {}, {"nodir/none"}, "velmfmt: nodir/none.pas: No such file or directory\n"},
        FailureCase{"FolderAsInput", {"src.d/"}, {"src.d"}, "velmfmt: src.d: Is a directory\n"},
        FailureCase{"FolderAsOutput", {"prog.pas", "out.d/"}, {"prog", "out.d"}, "velmfmt: out.d: Is a directory\n"},
        FailureCase{"PermissionOfTheInput", {"locked.pas"}, {"locked"}, "velmfmt: locked.pas: Permission denied\n", true},
        FailureCase{"AmbiguousInput",
                    {"Prog.pas", "PROG.pas"},
                    {"prog"},
                    "velmfmt: prog.pas: matches both PROG.pas and Prog.pas without regard to case\n"},
        FailureCase{"AmbiguousFolder",
                    {"Src/a.pas", "SRC/a.pas", "src.pas"},
                    {"src.pas", "src/out"},
                    "velmfmt: src/out.vmf: matches both SRC and Src without regard to case\n"},
        FailureCase{"MissingOutputFolder", {"prog.pas"}, {"prog", "nodir/out"},
                    "velmfmt: nodir/out.vmf: No such file or directory\n"}),
    [](const testing::TestParamInfo<FailureCase>& I) { return std::string(I.param.Name); });

TEST(Failures, AnInputTooBigForMemory) {
  ScratchFolder Folder;
  Folder.Put("big.pas", std::string(524289, ' '));
  ProgramRun Run = RunProgram({"big"}, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Err, "velmfmt: big.pas: File too large\n");
}

// --- the console on the null device ----------------------------------------------

// Standard output on /dev/null, standard input from the folder's file "answer", standard error into a pipe.
ProgramRun RunToNullDevice(const std::vector<std::string>& Args, const fs::path& Folder) {
  int Err[2];
  if (::pipe(Err) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> Argv = {VELMFMT_PATH};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  std::vector<char*> ArgvPointers = Pointers(Argv);
  const pid_t Child = ::fork();
  if (Child == 0) {
    const int In = ::open((Folder / "answer").c_str(), O_RDONLY);
    const int Null = ::open("/dev/null", O_WRONLY);
    if (In < 0 || Null < 0 || ::chdir(Folder.c_str()) != 0) ::_exit(126);
    ::dup2(In, 0);
    ::dup2(Null, 1);
    ::dup2(Err[1], 2);
    ::close(Err[0]);
    ::execv(VELMFMT_PATH, ArgvPointers.data());
    ::_exit(127);
  }
  ::close(Err[1]);
  ProgramRun Run = ReadUntilExit(Child, Err[0]);
  Run.Err = std::move(Run.Out);
  Run.Out.clear();
  return Run;
}

// The console's texts are not written there; the run itself is the same.
TEST(NullDevice, TheRunIsTheSameAndFailuresStillReachStandardError) {
  ScratchFolder Folder;
  Folder.Put("answer", "s");
  Folder.Put("prog.pas", Demo);
  ProgramRun Run = RunToNullDevice({"prog"}, Folder.Path());
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  ProgramRun Piped = RunProgram({"prog", "piped"}, "s", Folder.Path());
  EXPECT_EQ(Piped.Status, 0) << Piped.Err;
  EXPECT_EQ(Folder.Get("prog.vmf"), Folder.Get("piped.vmf"));

  Run = RunToNullDevice({"none"}, Folder.Path());
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Err, "velmfmt: none.pas: No such file or directory\n");
}

}  // namespace
