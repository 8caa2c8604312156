// A file replaced whole: a temporary beside it, renamed over it at the end, mode kept, links followed, removed on signals.
#include "platform/replace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The temporaries a signal must remove, one entry per file being replaced, for any
// number of threads at once. An entry is Free, Filling (its owner writes it), Live
// (a handler may remove its file) or Removing (a handler took it: nobody else touches
// it again). Only lock-free atomics and unlinkat: safe inside a signal handler.
enum : int { Free, Filling, Live, Removing };
// All zeros, so the table is neither stored in the program file nor cleared at start
// (its pages cost nothing until used); Folder and Name are written before Live.
struct Entry {
  std::atomic<int> State{Free};
  int Folder = 0;
  char Name[NAME_MAX + 1] = {};
};
constexpr int EntryCount = 256;
Entry Entries[EntryCount];
static_assert(std::atomic<int>::is_always_lock_free);

int Register(int Folder, const std::string& Name) {
  for (;;) {
    for (int I = 0; I < EntryCount; ++I) {
      int Expected = Free;
      if (!Entries[I].State.compare_exchange_strong(Expected, Filling)) continue;
      Entries[I].Folder = Folder;
      std::memcpy(Entries[I].Name, Name.c_str(), Name.size() + 1);
      Entries[I].State.store(Live);
      return I;
    }
    ::sched_yield();  // every entry in use: one is freed when its file is done
  }
}

void Unregister(int I) {
  int Expected = Live;
  // A handler that took the entry owns it until the process ends.
  Entries[I].State.compare_exchange_strong(Expected, Free);
}

// Temporary names stay within NAME_MAX however long the file's own name is.
constexpr std::size_t KeptNameChars = 200;

// The seed comes from the kernel in one call. std::random_device would ask the
// processor which random instructions it has (CPUID, which a virtual machine may trap
// at several microseconds each) before every use. Without getrandom the clock and the
// process id still make the names of concurrent runs differ.
std::uint64_t Seed() {
  std::uint64_t Bits = 0;
  if (::getrandom(&Bits, sizeof Bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof Bits)) return Bits;
  struct timespec Now {};
  ::clock_gettime(CLOCK_MONOTONIC, &Now);
  return (static_cast<std::uint64_t>(Now.tv_sec) << 30) ^ static_cast<std::uint64_t>(Now.tv_nsec) ^
         (static_cast<std::uint64_t>(::getpid()) << 40) ^ reinterpret_cast<std::uintptr_t>(&Bits);
}

// The names need only differ (O_EXCL settles a clash), so a small generator serves:
// seeding a Mersenne twister costs more than the rest of a small file's run.
std::uint64_t NextRandom() {
  static thread_local std::uint64_t State = Seed();
  // SplitMix64.
  std::uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

std::string TemporaryName(const std::string& Name) {
  constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string T = "." + Name.substr(0, KeptNameChars) + ".velmfmt-";
  std::uint64_t Bits = NextRandom();
  for (int I = 0; I < 8; ++I) {
    T += Digits[Bits % (sizeof Digits - 1)];
    Bits /= sizeof Digits - 1;
  }
  return T;
}

// Path with every symbolic link of its last component followed: the file a write
// through Path reaches, or would create when the last link leads nowhere.
int FollowLinks(const std::string& Path, std::string& Final, bool& Exists, struct stat& Old) {
  Final = Path;
  for (int Hops = 0; Hops < 40; ++Hops) {
    if (::lstat(Final.c_str(), &Old) != 0) {
      if (errno != ENOENT) return errno;
      Exists = false;
      return 0;
    }
    if (!S_ISLNK(Old.st_mode)) {
      Exists = true;
      return 0;
    }
    std::string Target(static_cast<std::size_t>(Old.st_size > 0 ? Old.st_size : PATH_MAX) + 1, '\0');
    ssize_t Length = ::readlink(Final.c_str(), Target.data(), Target.size());
    if (Length < 0) return errno;
    if (static_cast<std::size_t>(Length) >= Target.size()) return ENAMETOOLONG;
    Target.resize(static_cast<std::size_t>(Length));
    const std::size_t Slash = Final.rfind('/');
    Final = Target[0] == '/' || Slash == std::string::npos ? Target : Final.substr(0, Slash + 1) + Target;
  }
  return ELOOP;
}

int OpenRetrying(int Folder, const char* Name, int Flags, mode_t Mode) {
  int Fd;
  do {
    Fd = ::openat(Folder, Name, Flags | O_CLOEXEC, Mode);
  } while (Fd < 0 && errno == EINTR);
  return Fd;
}

// A named pipe opens for writing only once a program reads it: it is given a few
// seconds to come (as long as a pipe input waits for its writer), then the open
// fails with ENXIO instead of waiting for good.
int OpenPipeForWriting(const std::string& Path) {
  constexpr int Tries = 50;
  constexpr long PauseNs = 100'000'000;
  for (int Try = 0;; ++Try) {
    const int Fd = OpenRetrying(AT_FDCWD, Path.c_str(), O_WRONLY | O_NONBLOCK, 0);
    if (Fd >= 0) {
      ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
      return Fd;
    }
    if (errno != ENXIO || Try + 1 == Tries) return -1;
    struct timespec Pause {0, PauseNs};
    while (::nanosleep(&Pause, &Pause) != 0 && errno == EINTR) {
    }
  }
}

int WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    ssize_t Put = ::write(Fd, Bytes.data(), Bytes.size());
    if (Put < 0 && errno == EINTR) continue;
    if (Put < 0) return errno;
    if (Put == 0) return ENOSPC;
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
  }
  return 0;
}

// The handle the classic run writes through. While its bytes repeat the old file's,
// they are held back (the old file has them); at the first that differs, or at the end
// if they stop short, the held ones are copied from the old file into the temporary and
// writing goes on as usual. An unchanged output so costs no writes at all.
class CheckedFile : public FileHandle {
 public:
  CheckedFile(std::unique_ptr<FileHandle> Inner, std::shared_ptr<TSameContent> Against, std::string FileName)
      : File(std::move(Inner)), Check(std::move(Against)), Name(std::move(FileName)) {}
  std::size_t ReadBlock(void* Buffer, std::size_t N) override { return File->ReadBlock(Buffer, N); }
  void WriteBlock(const void* Buffer, std::size_t N) override {
    if (Holding) {
      Check->Feed(Buffer, N);
      if (Check->Same()) return;
      WriteHeld();
    }
    File->WriteBlock(Buffer, N);
  }
  std::int64_t FileSize() override { return File->FileSize() + (Holding ? Check->Matched() : 0); }
  void Close() override {
    if (Holding && !Check->Conclude()) WriteHeld();
    Holding = false;
    File->Close();
  }

 private:
  std::unique_ptr<FileHandle> File;
  std::shared_ptr<TSameContent> Check;  // shared: the handle may outlive an abandoned replacement
  std::string Name;
  bool Holding = true;

  void WriteHeld() {
    Holding = false;
    const bool Copied = Check->CopyMatched([this](const void* Bytes, std::size_t N) { File->WriteBlock(Bytes, N); });
    // Another program wrote the old file meanwhile: what was held may not be in it any
    // more, and a mixture must not take its place.
    if (!Copied) FatalFailure(Name, ChangedDuringRunText);
  }
};

}  // namespace

TReplacement::TReplacement(std::string FilePath, bool Keep) : Path(std::move(FilePath)), KeepUnchanged(Keep) {}

TReplacement::~TReplacement() { Abandon(); }

int TReplacement::Begin() {
  if (Path.empty() || Path.find('\0') != std::string::npos) return Path.empty() ? ENOENT : EINVAL;
  bool Exists = false;
  struct stat Old {};
  if (int Failure = FollowLinks(Path, Final, Exists, Old)) return Failure;

  Existed = Exists;
  if (Exists) Expected = Old;
  if (Exists && !S_ISREG(Old.st_mode)) {
    // A device or a pipe is written as it is; a folder is refused by open itself.
    Direct = true;
    Fd = S_ISFIFO(Old.st_mode) ? OpenPipeForWriting(Final)
                               : OpenRetrying(AT_FDCWD, Final.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return Fd < 0 ? errno : 0;
  }
  if (Exists) {
    // The file itself must let us write it, as truncating it would have asked. To be
    // compared it must let us read it too; one that does not is simply replaced.
    int Probe = KeepUnchanged ? OpenRetrying(AT_FDCWD, Final.c_str(), O_RDWR, 0) : -1;
    if (Probe >= 0) {
      Check = std::make_shared<TSameContent>(Probe, Old);
    } else {
      Probe = OpenRetrying(AT_FDCWD, Final.c_str(), O_WRONLY, 0);
      if (Probe < 0) return errno;
      ::close(Probe);
    }
  }

  const std::size_t Slash = Final.rfind('/');
  Name = Slash == std::string::npos ? Final : Final.substr(Slash + 1);
  if (Name.empty() || Name == "." || Name == "..") return EISDIR;
  const std::string FolderPath = Slash == std::string::npos ? "." : Final.substr(0, Slash + 1);
  Folder = OpenRetrying(AT_FDCWD, FolderPath.c_str(), O_PATH | O_DIRECTORY, 0);
  if (Folder < 0) return errno;

  // Registered before it exists, so that no moment leaves it unknown to a handler.
  std::string Temporary;
  for (int Attempt = 0; Attempt < 100 && Fd < 0; ++Attempt) {
    Temporary = TemporaryName(Name);
    Slot = Register(Folder, Temporary);
    // A new file gets the usual mode; a replacement is private until it has the old one.
    Fd = OpenRetrying(Folder, Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, Exists ? 0600 : 0666);
    if (Fd >= 0) break;
    const int Failure = errno;
    Unregister(Slot);
    Slot = -1;
    if (Failure != EEXIST) {
      Abandon();
      return Failure;
    }
  }
  if (Fd < 0) {
    Abandon();
    return EEXIST;
  }
  if (Exists) {
    // The owner can only be kept by a privileged user; the mode always.
    if (Old.st_uid != ::geteuid() || Old.st_gid != ::getegid()) (void)::fchown(Fd, Old.st_uid, Old.st_gid);
    if (::fchmod(Fd, Old.st_mode & 07777) != 0) {
      const int Failure = errno;
      Abandon();
      return Failure;
    }
  }
  return 0;
}

void TReplacement::Expect(const struct stat& Read) {
  Existed = true;
  Expected = Read;
}

bool TReplacement::StillExpected() const {
  struct stat Now {};
  if (::lstat(Final.c_str(), &Now) != 0) return errno == ENOENT && !Existed;
  return Existed && Now.st_dev == Expected.st_dev && Now.st_ino == Expected.st_ino &&
         Now.st_size == Expected.st_size && Now.st_mtim.tv_sec == Expected.st_mtim.tv_sec &&
         Now.st_mtim.tv_nsec == Expected.st_mtim.tv_nsec;
}

int TReplacement::TakeDescriptor() { return std::exchange(Fd, -1); }

std::unique_ptr<FileHandle> TReplacement::Writer(std::string FileName) {
  auto File = AdoptDescriptor(TakeDescriptor(), FileName);
  if (!Check) return File;
  return std::make_unique<CheckedFile>(std::move(File), Check, FileName);
}

// The old file stays when the new bytes repeat it; its time says it was written now,
// as a rename would have, so that make and its kind see the output as fresh.
bool TReplacement::KeptOld() {
  // Held bytes that never reached the temporary (its handle was not closed) must not
  // be renamed into place short; the old file stays, as it has those bytes.
  const bool Kept = Check && (Check->IsKept() || Check->Same());
  // Nothing was written to the temporary: the old file stays even if its time cannot be set.
  if (Kept) (void)::futimens(Check->Descriptor(), nullptr);
  Check.reset();
  return Kept;
}

int TReplacement::Commit() {
  if (Fd >= 0 && ::close(std::exchange(Fd, -1)) != 0 && errno != EINTR) {
    const int Failure = errno;
    Abandon();
    return Failure;
  }
  if (Direct || Slot < 0 || KeptOld()) {
    Abandon();
    return 0;
  }
  // Another program's edit made during the run must not be lost under the new text.
  if (!StillExpected()) {
    Abandon();
    return ChangedDuringRun;
  }
  if (::renameat(Folder, Entries[Slot].Name, Folder, Name.c_str()) != 0) {
    const int Failure = errno;
    Abandon();
    return Failure;
  }
  Unregister(Slot);
  Slot = -1;
  Abandon();
  return 0;
}

void TReplacement::Abandon() {
  Check.reset();
  if (Fd >= 0) ::close(std::exchange(Fd, -1));
  if (Slot >= 0) {
    ::unlinkat(Folder, Entries[Slot].Name, 0);
    Unregister(std::exchange(Slot, -1));
  }
  if (Folder >= 0) ::close(std::exchange(Folder, -1));
}

void RemoveTemporaries() {
  const int SavedErrno = errno;
  for (Entry& E : Entries) {
    int Expected = Live;
    if (E.State.compare_exchange_strong(Expected, Removing)) ::unlinkat(E.Folder, E.Name, 0);
  }
  errno = SavedErrno;
}

std::string ReplaceFailureText(int Failure) {
  return Failure == ChangedDuringRun ? std::string(ChangedDuringRunText) : std::string(std::strerror(Failure));
}

int ReplaceFileContents(const std::string& Path, std::string_view Bytes, const struct stat* Read) {
  TReplacement Replacement(Path);
  if (int Failure = Replacement.Begin()) return Failure;
  if (Read != nullptr) Replacement.Expect(*Read);
  if (int Failure = WriteAll(Replacement.Descriptor(), Bytes)) return Failure;  // the destructor removes it
  return Replacement.Commit();
}

std::unique_ptr<FileHandle> ReplacingVolume::OpenExisting(const std::string& name, int& result) {
  return DiskVolume().OpenExisting(name, result);
}

std::unique_ptr<FileHandle> ReplacingVolume::Create(const std::string& name, int& result) {
  auto Replacement = std::make_unique<TReplacement>(name, true);
  result = Replacement->Begin();
  if (result != 0) return nullptr;
  auto Handle = Replacement->Writer(name);
  Output = std::move(Replacement);
  return Handle;
}

}  // namespace platform
