// Untyped byte files on a volume: the real file system, or memory for tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {

// One open file. Block transfers, size and close never fail back to the caller:
// a failure ends the process with FatalIoError.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to n bytes; returns how many were read (0 at the end).
  virtual std::size_t ReadBlock(void* buffer, std::size_t n) = 0;
  virtual void WriteBlock(const void* buffer, std::size_t n) = 0;
  virtual std::int64_t FileSize() = 0;
  virtual void Close() = 0;
};

// Where names are opened. Open results follow the DOS convention: 0 is success,
// anything else is the system's error number.
class Volume {
 public:
  virtual ~Volume() = default;
  // Opens an existing file asking for read and write access.
  virtual std::unique_ptr<FileHandle> OpenExisting(const std::string& name, int& result) = 0;
  // Creates the file, or truncates it to length 0 when it exists.
  virtual std::unique_ptr<FileHandle> Create(const std::string& name, int& result) = 0;
};

// The process's file system (POSIX calls). Names are used whole; one holding a NUL byte
// fails with EINVAL rather than open the shorter name before it.
Volume& DiskVolume();

// Files held in memory by name; an unknown name fails to open with ENOENT.
class MemoryVolume : public Volume {
 public:
  std::unique_ptr<FileHandle> OpenExisting(const std::string& name, int& result) override;
  std::unique_ptr<FileHandle> Create(const std::string& name, int& result) override;

  std::map<std::string, std::string> Files;
  std::map<std::string, bool> ReadOnly;  // a read-only file refuses both opens
  int BlockReads = 0;                    // counts for tests of the buffering
  int BlockWrites = 0;
};

// The file that is still being written and must not outlive a fatal error or an
// interrupt (the path is copied; nullptr: none). Removing it is safe in a signal handler.
void SetUnfinishedFile(const char* Path);
void RemoveUnfinishedFile();

// Ends the process at once: one line on standard error naming the file and the
// system's reason, the unfinished file removed, exit status 1.
[[noreturn]] void FatalIoError(const std::string& name, int error_number);

}  // namespace platform
