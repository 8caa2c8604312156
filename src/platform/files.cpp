// Untyped byte files: the POSIX disk volume, the in-memory volume, and the fatal input/output error.
#include "platform/files.h"

#include "platform/replace.h"

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform {

namespace {

class DiskFile : public FileHandle {
 public:
  DiskFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~DiskFile() override {
    if (fd_ >= 0) ::close(fd_);  // only reached when the owner never called Close
  }
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  // Loops until `n` bytes or the end, so a pipe or a signal cannot shorten a block.
  std::size_t ReadBlock(void* buffer, std::size_t n) override {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::read(fd_, out + done, n - done);
      if (got < 0) {
        if (errno == EINTR) continue;
        FatalIoError(name_, errno);
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  // A write that stops short (a full disk) is as fatal as one that fails.
  void WriteBlock(const void* buffer, std::size_t n) override {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
      ssize_t put = ::write(fd_, in + done, n - done);
      if (put < 0) {
        if (errno == EINTR) continue;
        FatalIoError(name_, errno);
      }
      if (put == 0) FatalIoError(name_, ENOSPC);
      done += static_cast<std::size_t>(put);
    }
  }

  std::int64_t FileSize() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) FatalIoError(name_, errno);
    return static_cast<std::int64_t>(st.st_size);
  }

  std::unique_ptr<TMappedText> MapWhole(std::size_t Size, std::size_t Reserve) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != Size) return nullptr;
    return TMappedText::Map(fd_, Size, Reserve, name_);
  }

  void Close() override {
    int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) FatalIoError(name_, errno);
  }

 private:
  int fd_;
  std::string name_;
};

class PosixVolume : public Volume {
 public:
  std::unique_ptr<FileHandle> OpenExisting(const std::string& name, int& result) override {
    return Open(name, O_RDONLY | O_NONBLOCK, result);
  }
  std::unique_ptr<FileHandle> Create(const std::string& name, int& result) override {
    return Open(name, O_WRONLY | O_CREAT | O_TRUNC, result);
  }

 private:
  static std::unique_ptr<FileHandle> Open(const std::string& name, int flags, int& result) {
    // The C call would stop at an embedded NUL and open a shorter name.
    if (name.find('\0') != std::string::npos) {
      result = EINVAL;
      return nullptr;
    }
    int fd;
    do {
      fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      result = errno;
      return nullptr;
    }
    // O_NONBLOCK only kept a pipe without a writer from holding up the open.
    if (flags & O_NONBLOCK) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A folder opens for reading; it is no file to format or to write.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      result = EISDIR;
      return nullptr;
    }
    result = 0;
    return std::make_unique<DiskFile>(fd, name);
  }
};

class MemoryFile : public FileHandle {
 public:
  MemoryFile(MemoryVolume& volume, std::string name) : volume_(volume), name_(std::move(name)) {}

  std::size_t ReadBlock(void* buffer, std::size_t n) override {
    const std::string& data = Data();
    ++volume_.BlockReads;
    std::size_t got = position_ < data.size() ? std::min(n, data.size() - position_) : 0;
    if (got > 0) std::memcpy(buffer, data.data() + position_, got);
    position_ += got;
    return got;
  }

  void WriteBlock(const void* buffer, std::size_t n) override {
    std::string& data = Data();
    ++volume_.BlockWrites;
    if (data.size() < position_ + n) data.resize(position_ + n);
    if (n > 0) std::memcpy(data.data() + position_, buffer, n);
    position_ += n;
  }

  std::int64_t FileSize() override { return static_cast<std::int64_t>(Data().size()); }

  void Close() override {
    Data();
    closed_ = true;
  }

 private:
  // Like a closed descriptor, a closed handle or a file removed from the map is fatal.
  std::string& Data() {
    if (closed_) FatalIoError(name_, EBADF);
    auto it = volume_.Files.find(name_);
    if (it == volume_.Files.end()) FatalIoError(name_, ENOENT);
    return it->second;
  }

  MemoryVolume& volume_;
  std::string name_;
  std::size_t position_ = 0;
  bool closed_ = false;
};

}  // namespace

Volume& DiskVolume() {
  static PosixVolume volume;
  return volume;
}

std::unique_ptr<FileHandle> AdoptDescriptor(int fd, std::string name) {
  return std::make_unique<DiskFile>(fd, std::move(name));
}

std::unique_ptr<FileHandle> MemoryVolume::OpenExisting(const std::string& name, int& result) {
  if (Files.find(name) == Files.end()) {
    result = ENOENT;
    return nullptr;
  }
  result = 0;
  return std::make_unique<MemoryFile>(*this, name);
}

std::unique_ptr<FileHandle> MemoryVolume::Create(const std::string& name, int& result) {
  auto ro = ReadOnly.find(name);
  if (ro != ReadOnly.end() && ro->second) {
    result = EACCES;
    return nullptr;
  }
  Files[name].clear();
  result = 0;
  return std::make_unique<MemoryFile>(*this, name);
}

namespace {
void (*BeforeFailureReport)() = nullptr;
}  // namespace

void SetBeforeFailureReport(void (*Hook)()) { BeforeFailureReport = Hook; }

void ReportFailure(const std::string& name, const std::string& reason) {
  const std::string line = "velmfmt: " + name + ": " + reason + "\n";
  if (BeforeFailureReport != nullptr) BeforeFailureReport();
  // Console text still buffered belongs before the report.
  std::fflush(nullptr);
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t put = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
}

void FatalIoError(const std::string& name, int error_number) { FatalFailure(name, std::strerror(error_number)); }

void FatalFailure(const std::string& name, const std::string& reason) {
  ReportFailure(name, reason);
  // A temporary that was to replace a file goes; the file itself is untouched.
  RemoveTemporaries();
  // _exit: destructors would flush and close the streams again and could fail again.
  ::_exit(1);
}

}  // namespace platform
