// A file's bytes in place in memory, read-only, followed by zero bytes: the page cache's own pages, neither copied nor fresh.
#include "platform/mapped_text.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/replace.h"

namespace platform {

namespace {

constexpr std::size_t PageSize = 4096;

// The files mapped now, for the SIGBUS handler: only lock-free atomics and plain
// bytes written before an entry is Live, as in the table of temporaries.
enum : int { Free, Filling, Live };
struct MappedEntry {
  std::atomic<int> State{Free};
  std::uintptr_t From = 0, To = 0;  // the file's own pages
  char Line[1024] = {};             // the whole failure line, made in advance
  std::size_t LineLength = 0;
};
constexpr int EntryCount = 16;
MappedEntry Entries[EntryCount];

int Register(std::uintptr_t From, std::uintptr_t To, const std::string& Name) {
  const std::string Line = "velmfmt: " + Name + ": changed by another program during the run\n";
  if (Line.size() > sizeof Entries[0].Line) return -1;  // read, not mapped: no line could name it
  for (int I = 0; I < EntryCount; ++I) {
    int Expected = Free;
    if (!Entries[I].State.compare_exchange_strong(Expected, Filling)) continue;
    Entries[I].From = From;
    Entries[I].To = To;
    std::memcpy(Entries[I].Line, Line.data(), Line.size());
    Entries[I].LineLength = Line.size();
    Entries[I].State.store(Live);
    return I;
  }
  return -1;
}

void OnBusError(int Signal, siginfo_t* Info, void*) {
  const auto At = reinterpret_cast<std::uintptr_t>(Info->si_addr);
  for (MappedEntry& E : Entries) {
    if (E.State.load() != Live || At < E.From || At >= E.To) continue;
    for (std::size_t Done = 0; Done < E.LineLength;) {
      const ssize_t Put = ::write(STDERR_FILENO, E.Line + Done, E.LineLength - Done);
      if (Put < 0 && errno == EINTR) continue;
      if (Put <= 0) break;
      Done += static_cast<std::size_t>(Put);
    }
    RemoveTemporaries();
    ::_exit(1);
  }
  // Not a mapped file's: the system's own ending. A fault comes back when the handler
  // returns; a signal sent by someone must be raised again.
  ::signal(Signal, SIG_DFL);
  if (Info->si_code <= 0) ::raise(Signal);
}

void InstallBusHandler() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    struct sigaction Action {};
    Action.sa_sigaction = OnBusError;
    Action.sa_flags = SA_SIGINFO;
    sigemptyset(&Action.sa_mask);
    ::sigaction(SIGBUS, &Action, nullptr);
  });
}

}  // namespace

std::unique_ptr<TMappedText> TMappedText::Map(int Fd, std::size_t Size, std::size_t Reserve, const std::string& Name,
                                              bool Populate) {
  if (Size == 0) return nullptr;
  const std::size_t Whole = Size / PageSize * PageSize;  // in the file's own pages
  const std::size_t Length = ((Reserve > Size ? Reserve : Size + 1) + PageSize - 1) / PageSize * PageSize;
  // Zero bytes first, then the file's whole pages over their start. The last part page
  // is copied: mapped, the bytes another program appends would show behind the text.
  void* Area = ::mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Area == MAP_FAILED) return nullptr;
  auto* Start = static_cast<std::uint8_t*>(Area);
  auto Fail = [&] {
    ::munmap(Area, Length);
    return nullptr;
  };
  const int Flags = MAP_PRIVATE | MAP_FIXED | (Populate ? MAP_POPULATE : 0);
  if (Whole > 0 && ::mmap(Start, Whole, PROT_READ, Flags, Fd, 0) == MAP_FAILED) return Fail();
  for (std::size_t Got = Whole; Got < Size;) {
    const ssize_t N = ::pread(Fd, Start + Got, Size - Got, static_cast<off_t>(Got));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return Fail();
    Got += static_cast<std::size_t>(N);
  }
  // Only the file's own pages can raise SIGBUS; a text within one page is all copied.
  int Slot = -1;
  if (Whole > 0) {
    Slot = Register(reinterpret_cast<std::uintptr_t>(Start), reinterpret_cast<std::uintptr_t>(Start + Whole), Name);
    if (Slot < 0) return Fail();
    InstallBusHandler();
  }
  return std::unique_ptr<TMappedText>(new TMappedText(Start, Length, Slot));
}

TMappedText::~TMappedText() {
  if (Slot >= 0) Entries[Slot].State.store(Free);
  ::munmap(Start, Length);
}

}  // namespace platform
