// Untyped byte files on a volume: the real file system, or memory for tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/mapped_text.h"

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
  // Before any read: the file's first Size bytes in place, followed by zero bytes to
  // Reserve in all, when the file is a regular one of exactly that size (see
  // TMappedText); nullptr when not, and the file is read as usual.
  virtual std::unique_ptr<TMappedText> MapWhole(std::size_t /*Size*/, std::size_t /*Reserve*/) { return nullptr; }
};

// Where names are opened. Open results follow the DOS convention: 0 is success,
// anything else is the system's error number.
class Volume {
 public:
  virtual ~Volume() = default;
  // Opens an existing file for reading only: a read-only source is as good as any.
  virtual std::unique_ptr<FileHandle> OpenExisting(const std::string& name, int& result) = 0;
  // Creates the file, or truncates it to length 0 when it exists.
  virtual std::unique_ptr<FileHandle> Create(const std::string& name, int& result) = 0;
};

// The process's file system (POSIX calls). Names are used whole; one holding a NUL byte
// fails with EINVAL rather than open the shorter name before it.
Volume& DiskVolume();

// A handle over a descriptor already open for writing; `name` is what a failure names.
std::unique_ptr<FileHandle> AdoptDescriptor(int fd, std::string name);

// Files held in memory by name; an unknown name fails to open with ENOENT.
class MemoryVolume : public Volume {
 public:
  std::unique_ptr<FileHandle> OpenExisting(const std::string& name, int& result) override;
  std::unique_ptr<FileHandle> Create(const std::string& name, int& result) override;

  std::map<std::string, std::string> Files;
  std::map<std::string, bool> ReadOnly;  // a read-only file refuses Create
  int BlockReads = 0;                    // counts for tests of the buffering
  int BlockWrites = 0;
};

// Called before every failure report, e.g. to end a console line left open and send
// what the console holds (nullptr: nothing).
void SetBeforeFailureReport(void (*Hook)());

// One line on standard error: "velmfmt: NAME: REASON".
void ReportFailure(const std::string& name, const std::string& reason);

// Ends the process at once: one line on standard error naming the file and the
// system's reason, every unfinished temporary removed, exit status 1.
[[noreturn]] void FatalIoError(const std::string& name, int error_number);
// The same with a reason of this program's own.
[[noreturn]] void FatalFailure(const std::string& name, const std::string& reason);

}  // namespace platform
