// Whether a file's new bytes repeat its old ones: each block written is read back against the old file.
#include "platform/same_content.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

TSameContent::TSameContent(int OldFd, const struct stat& Old)
    : Fd(OldFd),
      OldSize(static_cast<std::int64_t>(Old.st_size)),
      Changed(Old.st_ctim),
      Modified(Old.st_mtim) {}

TSameContent::~TSameContent() {
  if (Fd >= 0) ::close(Fd);
}

// The scratch stays: CopyMatched may still need it.
void TSameContent::Differ() { IsSame = false; }

bool TSameContent::ReadOld(std::int64_t At, std::size_t Count) {
  if (ScratchSize < Count) {
    Scratch = std::make_unique_for_overwrite<unsigned char[]>(Count);  // no clearing
    ScratchSize = Count;
  }
  std::size_t Got = 0;
  while (Got < Count) {
    const ssize_t N = ::pread(Fd, Scratch.get() + Got, Count - Got, static_cast<off_t>(At) + static_cast<off_t>(Got));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;  // shorter than it was, or unreadable
    Got += static_cast<std::size_t>(N);
  }
  return true;
}

void TSameContent::Feed(const void* Bytes, std::size_t Count) {
  if (!IsSame || Count == 0) return;
  // Longer than the old file: no need to read it.
  if (static_cast<std::uint64_t>(OldSize - MatchedBytes) < Count) return Differ();
  if (!ReadOld(MatchedBytes, Count) || std::memcmp(Scratch.get(), Bytes, Count) != 0) return Differ();
  MatchedBytes += static_cast<std::int64_t>(Count);
}

// Any write to the file since it was measured moves its change time.
bool TSameContent::Unchanged() const {
  struct stat Now {};
  auto Equal = [](const struct timespec& A, const struct timespec& B) {
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
  };
  return ::fstat(Fd, &Now) == 0 && Now.st_size == OldSize && Equal(Now.st_ctim, Changed) &&
         Equal(Now.st_mtim, Modified);
}

bool TSameContent::Conclude() {
  Kept = HoldsToTheEnd();
  return Kept;
}

bool TSameContent::HoldsToTheEnd() {
  if (!IsSame || MatchedBytes != OldSize) return false;
  // The old file may have grown since it was measured.
  unsigned char Beyond;
  ssize_t N;
  do {
    N = ::pread(Fd, &Beyond, 1, static_cast<off_t>(MatchedBytes));
  } while (N < 0 && errno == EINTR);
  return N == 0;
}

}  // namespace platform
