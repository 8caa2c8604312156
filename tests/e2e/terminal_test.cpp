// The built program on a pseudo-terminal: colours of the bar and their restoring, blinking text, keys without Enter or echo, terminal mode kept.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

using namespace std::chrono_literals;

bool SameMode(const termios& A, const termios& B) {
  return A.c_iflag == B.c_iflag && A.c_oflag == B.c_oflag && A.c_cflag == B.c_cflag && A.c_lflag == B.c_lflag &&
         std::memcmp(A.c_cc, B.c_cc, sizeof A.c_cc) == 0;
}

// The program with a pseudo-terminal as its controlling terminal and its standard
// input, output and error. The test keeps the terminal side open too, to read its mode.
class Terminal {
 public:
  Terminal(const std::vector<std::string>& Args, const std::string& Folder, const EnvChanges& Changes) {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) throw std::runtime_error("pty");
    const std::string SlaveName = ::ptsname(Master);
    Slave = ::open(SlaveName.c_str(), O_RDWR | O_NOCTTY);
    if (Slave < 0) throw std::runtime_error("pty slave");
    ::tcgetattr(Slave, &Before);

    std::vector<std::string> Argv = {VELMFMT_PATH};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<std::string> Env = EnvironmentWith(Changes);
    std::vector<char*> ArgvP = Pointers(Argv), EnvP = Pointers(Env);
    Child = ::fork();
    if (Child < 0) throw std::runtime_error("fork");
    if (Child == 0) {
      ::setsid();
      int Tty = ::open(SlaveName.c_str(), O_RDWR);  // becomes the controlling terminal
      if (Tty < 0) ::_exit(125);
      for (int Fd = 0; Fd < 3; ++Fd) ::dup2(Tty, Fd);
      ::close(Tty);
      ::close(Master);
      ::close(Slave);
      if (::chdir(Folder.c_str()) != 0) ::_exit(126);
      ::execve(ArgvP[0], ArgvP.data(), EnvP.data());
      ::_exit(127);
    }
  }

  ~Terminal() {
    if (Child > 0 && Status < 0) {
      ::kill(Child, SIGKILL);
      ::waitpid(Child, nullptr, 0);
    }
    ::close(Master);
    ::close(Slave);
  }

  // Reads until `Text` has come (true) or the time is up (false).
  bool ReadUntil(const std::string& Text, std::chrono::milliseconds Limit = 10s) {
    auto End = std::chrono::steady_clock::now() + Limit;
    while (Output.find(Text) == std::string::npos) {
      auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - std::chrono::steady_clock::now());
      if (Left.count() <= 0 || !ReadSome(static_cast<int>(Left.count()))) return false;
    }
    return true;
  }

  // What arrives within the time given.
  std::string ReadFor(std::chrono::milliseconds Time) {
    std::size_t From = Output.size();
    auto End = std::chrono::steady_clock::now() + Time;
    for (;;) {
      auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - std::chrono::steady_clock::now());
      if (Left.count() <= 0) break;
      ReadSome(static_cast<int>(Left.count()));
    }
    return Output.substr(From);
  }

  void Send(const std::string& Keys) {
    if (::write(Master, Keys.data(), Keys.size()) != static_cast<ssize_t>(Keys.size())) throw std::runtime_error("send");
  }

  termios Mode() const {
    termios M;
    ::tcgetattr(Slave, &M);
    return M;
  }

  // Waits for a key read to have changed the terminal's mode.
  bool WaitForRawMode() {
    for (int I = 0; I < 200; ++I) {
      termios M = Mode();
      if ((M.c_lflag & (ICANON | ECHO)) == 0) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The exit status, reading the rest of the output meanwhile.
  int Wait() {
    for (int I = 0; I < 2000 && Status < 0; ++I) {
      ReadSome(5);
      int WaitStatus = 0;
      if (::waitpid(Child, &WaitStatus, WNOHANG) == Child) Status = StatusOf(WaitStatus);
    }
    while (ReadSome(50)) {
    }
    return Status;
  }

  // How many bytes wait in the terminal's input queue: what a shell would read next.
  int Pending() const {
    int Count = -1;
    ::ioctl(Slave, FIONREAD, &Count);
    return Count;
  }

  std::string Output;
  termios Before{};

 private:
  bool ReadSome(int Ms) {
    pollfd Wait = {Master, POLLIN, 0};
    if (::poll(&Wait, 1, Ms) <= 0 || (Wait.revents & POLLIN) == 0) return false;
    char Buffer[4096];
    ssize_t Got = ::read(Master, Buffer, sizeof Buffer);
    if (Got <= 0) return false;
    Output.append(Buffer, static_cast<std::size_t>(Got));
    return true;
  }

  int Master = -1;
  int Slave = -1;
  pid_t Child = -1;
  int Status = -1;
};

const EnvChanges Colours = {{"TERM", "xterm"}, {"NO_COLOR", std::nullopt}};

std::string SomeProgram() {
  std::string S = "program demo;\nvar i: integer;\nbegin\n";
  for (int I = 0; I < 300; ++I) S += "  i := i + " + std::to_string(I) + ";\n";
  return S + "end.\n";
}

TEST(Terminal, KeyWithoutEnterOrEchoAndTheBarInColour) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", SomeProgram());
  Terminal T({"prog"}, Folder.Path().string(), Colours);
  ASSERT_TRUE(T.ReadUntil("Procedere? ")) << T.Output;
  ASSERT_TRUE(T.WaitForRawMode());

  // Neither a key that is not an answer nor a function key's sequence is echoed or
  // answers; F4 sends ESC O S.
  T.Send("x");
  EXPECT_EQ(T.ReadFor(300ms), "");
  T.Send("\x1bOS");
  EXPECT_EQ(T.ReadFor(300ms), "");
  T.Send("\x1b[15~");
  EXPECT_EQ(T.ReadFor(300ms), "");
  // The answer without Enter.
  T.Send("s");
  ASSERT_TRUE(T.ReadUntil("Velmora. \a")) << T.Output;
  EXPECT_EQ(T.Wait(), 0);

  const std::string& Out = T.Output;
  std::size_t Answer = Out.find("Procedere? S\r");
  ASSERT_NE(Answer, std::string::npos) << Out;
  // Nothing typed before the answer appeared on the screen.
  EXPECT_EQ(Out.find('x', Out.find("Procedere? ")), std::string::npos);
  // Blue blocks on red, then the default colours again for the rest of the line.
  const std::string Full = "\rRicodificando:  0% \x1b[0;34;41m" + std::string("\xe2\x96\x88") ;
  EXPECT_NE(Out.find(Full), std::string::npos) << Out;
  EXPECT_NE(Out.find("\x1b[0;34;41m" + std::string(30, ' ') + "\x1b[0m 100%. Completato:   0%"), std::string::npos);
  std::string AllBlocks;
  for (int I = 0; I < 30; ++I) AllBlocks += "\xe2\x96\x88";
  EXPECT_NE(Out.find("\x1b[0;34;41m" + AllBlocks + "\x1b[0m 100%. Completato: 100%"), std::string::npos);
  // Every colour selected is undone: the last escape sequence is the reset.
  EXPECT_EQ(Out.rfind("\x1b["), Out.rfind("\x1b[0m"));
  EXPECT_TRUE(SameMode(T.Mode(), T.Before));
}

TEST(Terminal, TheExcuseBlinksAndTheColoursAreResetAtTheEnd) {
  ScratchFolder Folder;
  Terminal T({"-le", "-h"}, Folder.Path().string(), Colours);
  EXPECT_EQ(T.Wait(), 0);
  const std::string Tail = "\x1b[0;5mExcuse for misstakes ;-) \x1b[0m";
  ASSERT_GE(T.Output.size(), Tail.size());
  EXPECT_EQ(T.Output.substr(T.Output.size() - Tail.size()), Tail);
  EXPECT_TRUE(SameMode(T.Mode(), T.Before));
}

TEST(Terminal, NoColoursWhenTheUserAsksForNone) {
  for (const EnvChanges& Changes : {EnvChanges{{"TERM", "xterm"}, {"NO_COLOR", "1"}},
                                    EnvChanges{{"TERM", "dumb"}, {"NO_COLOR", std::nullopt}}}) {
    ScratchFolder Folder;
    Folder.Put("prog.pas", SomeProgram());
    Terminal T({"prog"}, Folder.Path().string(), Changes);
    ASSERT_TRUE(T.ReadUntil("Procedere? "));
    T.Send("y");
    EXPECT_EQ(T.Wait(), 0);
    EXPECT_NE(T.Output.find("Ricodificando:"), std::string::npos);
    EXPECT_EQ(T.Output.find('\x1b'), std::string::npos);
    Terminal Help({"-le", "-h"}, Folder.Path().string(), Changes);
    EXPECT_EQ(Help.Wait(), 0);
    EXPECT_NE(Help.Output.find("Excuse for misstakes ;-) "), std::string::npos);
    EXPECT_EQ(Help.Output.find('\x1b'), std::string::npos);
  }
}

TEST(Terminal, InterruptAtThePromptEndsWithStatus130AndRestoresTheMode) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", SomeProgram());
  Terminal T({"prog"}, Folder.Path().string(), Colours);
  ASSERT_TRUE(T.ReadUntil("Procedere? "));
  ASSERT_TRUE(T.WaitForRawMode());
  T.Send("\x03");
  EXPECT_EQ(T.Wait(), 130);
  EXPECT_TRUE(SameMode(T.Mode(), T.Before));
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

TEST(Terminal, KeysTypedAheadOfTheAnswerDoNotReachTheShell) {
  for (const char* Keys : {"yes\n", "no\n"}) {
    SCOPED_TRACE(Keys);
    ScratchFolder Folder;
    Folder.Put("prog.pas", SomeProgram());
    Terminal T({"prog", "-le"}, Folder.Path().string(), Colours);
    ASSERT_TRUE(T.ReadUntil("Proceed? "));
    ASSERT_TRUE(T.WaitForRawMode());
    T.Send(Keys);
    EXPECT_EQ(T.Wait(), 0);
    EXPECT_EQ(T.Pending(), 0);
    EXPECT_TRUE(SameMode(T.Mode(), T.Before));
  }
}

TEST(Terminal, AnswerNWithoutEnterKeepsTheMode) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", SomeProgram());
  Terminal T({"prog", "-le"}, Folder.Path().string(), Colours);
  ASSERT_TRUE(T.ReadUntil("Proceed? "));
  ASSERT_TRUE(T.WaitForRawMode());
  T.Send("n");
  EXPECT_EQ(T.Wait(), 0);
  EXPECT_NE(T.Output.find("Proceed? N\r"), std::string::npos);
  EXPECT_TRUE(SameMode(T.Mode(), T.Before));
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

}  // namespace
