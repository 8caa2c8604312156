// Whether a file's new bytes repeat its old ones: each block written is read back against the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Follows the bytes written to a file's replacement, in order, and compares them with
// the file as it is. A failure to read the old file only means "not the same": the
// replacement goes ahead as it would have.
class TSameContent {
 public:
  // Takes Fd, the old file open for reading, and closes it.
  TSameContent(int Fd, std::int64_t OldSize);
  ~TSameContent();
  TSameContent(const TSameContent&) = delete;
  TSameContent& operator=(const TSameContent&) = delete;

  void Feed(const void* Bytes, std::size_t Count);
  // Every byte fed matched, and the old file ends where they end.
  bool Holds();
  int Descriptor() const { return Fd; }

 private:
  int Fd;
  std::int64_t OldSize;
  std::int64_t Matched = 0;
  bool Same = true;
  std::unique_ptr<unsigned char[]> Scratch;  // the old bytes of one block
  std::size_t ScratchSize = 0;
  // Stops comparing for good and gives the old file and the scratch back.
  void Differ();
};

}  // namespace platform
