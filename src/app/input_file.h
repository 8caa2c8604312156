// Reading an input whole into memory: a regular file, or a stream (standard input, a named pipe, a device) read to one byte past the limit.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/mapped_text.h"

enum class TRead { Done, Failed, TooBig };

// Reads Fd to its end into Bytes, but stops at the first byte past the input limit: a
// stream that never ends (/dev/zero) is refused as too big instead of read for good.
TRead ReadStream(int Fd, std::string& Bytes, int& Failure);

// Failure of a named pipe that no program wrote to or closed within WriterWaitMs.
constexpr int NoWriter = -1;
constexpr int WriterWaitMs = 5000;
constexpr const char* NoWriterText = "no program writes to this named pipe";

// Opens Name for reading without waiting on a named pipe that has no writer yet; with
// WaitForWriter a pipe must then get one within WriterWaitMs (else Failure is
// NoWriter). The descriptor (or -1, with Failure set) and the file's state in St.
int OpenInput(const std::string& Name, struct stat& St, int& Failure, bool WaitForWriter);

// The whole input Name into Bytes. With RegularOnly anything but a regular file is
// refused (Failure 0: the caller says why) without being read. St gets the state of
// the file read.
TRead ReadInput(const std::string& Name, std::string& Bytes, int& Failure, bool RegularOnly, struct stat& St);

// The bytes of Name, a regular file open as Fd (St its state) within the input limit,
// in place: mapped, not read, so that only the pages looked at are ever read. nullptr
// when the file is empty or cannot be mapped (Size is then what the caller must read
// instead: 0 for an empty file or one beyond the limit, which hold no text to look at).
std::unique_ptr<platform::TMappedText> MapInput(int Fd, const struct stat& St, const std::string& Name, std::size_t& Size);

// The files of Inner, but for one name whose bytes were read ahead (a stream, which
// cannot be read twice): that one is opened from memory.
class TReadAheadVolume : public platform::Volume {
 public:
  TReadAheadVolume(platform::Volume& Files, std::string Name, std::string Bytes) : Inner(Files), Held(std::move(Name)) {
    Memory.Files[Held] = std::move(Bytes);
  }
  std::unique_ptr<platform::FileHandle> OpenExisting(const std::string& Name, int& Result) override {
    return Name == Held ? Memory.OpenExisting(Name, Result) : Inner.OpenExisting(Name, Result);
  }
  std::unique_ptr<platform::FileHandle> Create(const std::string& Name, int& Result) override {
    return Inner.Create(Name, Result);
  }

 private:
  platform::Volume& Inner;
  std::string Held;
  platform::MemoryVolume Memory;
};
