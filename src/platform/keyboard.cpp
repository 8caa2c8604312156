// One key from the keyboard: a raw terminal without echo or Enter, or bytes from a pipe; end of input.
#include "platform/keyboard.h"

#include "platform/replace.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/console.h"

namespace platform {

namespace {

// The terminal's own mode while a key read has changed it; the signal handlers put it back.
struct termios SavedMode;
int RawFd = -1;
volatile std::sig_atomic_t RawActive = 0;

// The bytes of one escape sequence arrive together; a lone Esc waits this long for more.
constexpr int SequenceGapMs = 30;

void RestoreMode() {
  if (RawActive) ::tcsetattr(RawFd, TCSANOW, &SavedMode);
}

void CleanUp() {
  // Keys typed ahead of an interrupted prompt would otherwise reach the shell.
  if (RawActive) ::tcflush(RawFd, TCIFLUSH);
  RestoreMode();
  ResetColoursFromSignal();
  RemoveTemporaries();
}

extern "C" void OnInterrupt(int) {
  CleanUp();
  ::_exit(130);
}

extern "C" void OnTermination(int Signal) {
  CleanUp();
  // The handler was reset to the default and the signal is not blocked here.
  ::raise(Signal);
}

void InstallStopHandler();

// Suspension (Ctrl-Z) must not leave the shell with a raw terminal.
extern "C" void OnStop(int) {
  int SavedErrno = errno;
  bool WasRaw = RawActive != 0;
  RestoreMode();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  ::raise(SIGTSTP);
  // Continued.
  InstallStopHandler();
  if (WasRaw) {
    struct termios Raw;
    if (::tcgetattr(RawFd, &Raw) == 0) {
      SavedMode = Raw;
      Raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
      Raw.c_cc[VMIN] = 1;
      Raw.c_cc[VTIME] = 0;
      ::tcsetattr(RawFd, TCSANOW, &Raw);
    }
  }
  errno = SavedErrno;
}

void Install(int Signal, void (*Handler)(int), int Flags) {
  struct sigaction Action;
  std::memset(&Action, 0, sizeof Action);
  // A hangup ignored from the start (nohup) stays ignored.
  if (Signal == SIGHUP && ::sigaction(Signal, nullptr, &Action) == 0 && Action.sa_handler == SIG_IGN) return;
  std::memset(&Action, 0, sizeof Action);
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = Flags;
  ::sigaction(Signal, &Action, nullptr);
}

void InstallStopHandler() { Install(SIGTSTP, OnStop, SA_RESTART); }

// Waits up to SequenceGapMs for the next byte of a sequence; -1 when none came.
int NextSequenceByte(int Fd) {
  struct pollfd Wait = {Fd, POLLIN, 0};
  int Ready;
  do {
    Ready = ::poll(&Wait, 1, SequenceGapMs);
  } while (Ready < 0 && errno == EINTR);
  if (Ready <= 0) return -1;
  unsigned char Byte;
  ssize_t Got;
  do {
    Got = ::read(Fd, &Byte, 1);
  } while (Got < 0 && errno == EINTR);
  return Got == 1 ? Byte : -1;
}

// Reads what follows an Esc: "[" parameters and a final byte (the Linux console adds a
// second "[" for F1 to F5), "O" and one byte, or one byte of an Alt combination.
void SwallowSequence(int Fd) {
  int Byte = NextSequenceByte(Fd);
  if (Byte == 'O') {
    NextSequenceByte(Fd);
  } else if (Byte == '[') {
    Byte = NextSequenceByte(Fd);
    if (Byte == '[') Byte = NextSequenceByte(Fd);
    for (int Count = 0; Byte >= 0x20 && Byte < 0x40 && Count < 32; ++Count) Byte = NextSequenceByte(Fd);
  }
}

}  // namespace

Keyboard& Keyboard::Standard() {
  static Keyboard In(STDIN_FILENO);
  return In;
}

bool Keyboard::IsTerminal() const { return ::isatty(Fd) == 1; }

namespace {
bool AnyKey(int) { return true; }
}  // namespace

int Keyboard::ReadKey() { return IsTerminal() ? ReadTerminalKey(AnyKey, false) : ReadByte(); }

int Keyboard::ReadKeyUntil(bool (*Accepted)(int Key)) {
  if (IsTerminal()) return ReadTerminalKey(Accepted, true);
  for (;;) {
    const int Key = ReadByte();
    if (Key == EndOfInput || Accepted(Key)) return Key;
  }
}

int Keyboard::ReadByte() {
  unsigned char Byte;
  ssize_t Got;
  do {
    Got = ::read(Fd, &Byte, 1);
  } while (Got < 0 && errno == EINTR);
  return Got == 1 ? Byte : EndOfInput;
}

int Keyboard::ReadTerminalKey(bool (*Accepted)(int Key), bool DiscardRest) {
  struct termios Raw;
  if (::tcgetattr(Fd, &SavedMode) != 0) return EndOfInput;
  Raw = SavedMode;
  // Signals stay on: the interrupt key reaches OnInterrupt, which restores the mode.
  Raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
  Raw.c_cc[VMIN] = 1;
  Raw.c_cc[VTIME] = 0;
  RawFd = Fd;
  RawActive = 1;
  // TCSANOW keeps keys typed ahead of the prompt.
  ::tcsetattr(Fd, TCSANOW, &Raw);

  int Key;
  do {
    Key = ReadByte();
    if (Key == EscapeKey) SwallowSequence(Fd);
  } while (Key != EndOfInput && !Accepted(Key));

  // The rest was typed ahead of the answer; discarded while the terminal is still ours.
  if (DiscardRest) ::tcflush(Fd, TCIFLUSH);
  ::tcsetattr(Fd, TCSANOW, &SavedMode);
  RawActive = 0;
  return Key;
}

void InstallInterruptHandlers() {
  Install(SIGINT, OnInterrupt, 0);
  // Every signal whose default action ends the process ends it after the clean-up.
  for (int Signal : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF})
    Install(Signal, OnTermination, SA_RESETHAND | SA_NODEFER);
  // A write beyond the file-size limit then fails with EFBIG, an ordinary write error
  // (message, temporary removed, status 1), instead of ending the process on the spot.
  std::signal(SIGXFSZ, SIG_IGN);
  InstallStopHandler();
}

}  // namespace platform
