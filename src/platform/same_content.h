// Whether a file's new bytes repeat its old ones: each block written is read back against the old file.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Follows the bytes written to a file's replacement, in order, and compares them with
// the file as it is. A failure to read the old file only means "not the same": the
// replacement goes ahead as it would have.
class TSameContent {
 public:
  // Takes Fd, the old file open for reading, and closes it; Old is its state then.
  TSameContent(int Fd, const struct stat& Old);
  ~TSameContent();
  TSameContent(const TSameContent&) = delete;
  TSameContent& operator=(const TSameContent&) = delete;

  void Feed(const void* Bytes, std::size_t Count);
  // At the end of the writing: every byte fed matched and the old file ends where they
  // end, so it may stay. Remembered as Kept.
  bool Conclude();
  bool IsKept() const { return Kept; }
  // No byte fed so far differs (Matched of them).
  bool Same() const { return IsSame; }
  std::int64_t Matched() const { return MatchedBytes; }
  // Hands the old file's first Matched() bytes to Put, a block at a time, and stops
  // comparing. False when they cannot be read whole, or the file changed since it was
  // measured: they may then not be the bytes that matched.
  template <typename PutFn>
  bool CopyMatched(PutFn Put);
  int Descriptor() const { return Fd; }

 private:
  int Fd;
  std::int64_t OldSize;
  struct timespec Changed, Modified;  // the old file's times when it was measured
  std::int64_t MatchedBytes = 0;
  bool IsSame = true;
  bool Kept = false;
  std::unique_ptr<unsigned char[]> Scratch;  // the old bytes of one block
  std::size_t ScratchSize = 0;
  // Stops comparing for good and gives the old file and the scratch back.
  void Differ();
  // Reads Count bytes at At into the scratch; false when they are not all there.
  bool ReadOld(std::int64_t At, std::size_t Count);
  bool Unchanged() const;
  bool HoldsToTheEnd();
};

template <typename PutFn>
bool TSameContent::CopyMatched(PutFn Put) {
  constexpr std::size_t Piece = 32768;
  const std::int64_t Count = MatchedBytes;
  Differ();
  for (std::int64_t At = 0; At < Count;) {
    const std::size_t N = static_cast<std::size_t>(std::min<std::int64_t>(Piece, Count - At));
    if (!ReadOld(At, N)) return false;
    Put(Scratch.get(), N);
    At += static_cast<std::int64_t>(N);
  }
  Scratch.reset();
  ScratchSize = 0;
  return Unchanged();
}

}  // namespace platform
