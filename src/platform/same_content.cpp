// Whether a file's new bytes repeat its old ones: each block written is read back against the old file.
#include "platform/same_content.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

TSameContent::TSameContent(int OldFd, std::int64_t Size) : Fd(OldFd), OldSize(Size) {}

TSameContent::~TSameContent() {
  if (Fd >= 0) ::close(Fd);
}

void TSameContent::Differ() {
  Same = false;
  Scratch.reset();
  ScratchSize = 0;
}

void TSameContent::Feed(const void* Bytes, std::size_t Count) {
  if (!Same || Count == 0) return;
  // Longer than the old file: no need to read it.
  if (static_cast<std::uint64_t>(OldSize - Matched) < Count) return Differ();
  if (ScratchSize < Count) {
    Scratch = std::make_unique<unsigned char[]>(Count);
    ScratchSize = Count;
  }
  std::size_t Got = 0;
  while (Got < Count) {
    const ssize_t N = ::pread(Fd, Scratch.get() + Got, Count - Got, static_cast<off_t>(Matched) + static_cast<off_t>(Got));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return Differ();  // shorter than it was, or unreadable
    Got += static_cast<std::size_t>(N);
  }
  if (std::memcmp(Scratch.get(), Bytes, Count) != 0) return Differ();
  Matched += static_cast<std::int64_t>(Count);
}

bool TSameContent::Holds() {
  if (!Same || Matched != OldSize) return false;
  // The old file may have grown since it was measured.
  unsigned char Beyond;
  ssize_t N;
  do {
    N = ::pread(Fd, &Beyond, 1, static_cast<off_t>(Matched));
  } while (N < 0 && errno == EINTR);
  return N == 0;
}

}  // namespace platform
