// Reading an input whole into memory: a regular file, or a stream (standard input, a named pipe, a device) read to one byte past the limit.
#include "app/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "store/text_store.h"

namespace {

constexpr std::size_t InputLimit = TTextStore::Capacity;

int OpenRetrying(const std::string& Name, int Flags) {
  int Fd;
  do Fd = ::open(Name.c_str(), Flags | O_CLOEXEC);
  while (Fd < 0 && errno == EINTR);
  return Fd;
}

// A named pipe opened without waiting has a writer, or gets one that writes or closes
// within WriterWaitMs; until then nothing can be read from it, not even its end.
bool AwaitWriter(int Fd) {
  struct pollfd Wait = {Fd, POLLIN, 0};
  int Ready;
  do Ready = ::poll(&Wait, 1, WriterWaitMs);
  while (Ready < 0 && errno == EINTR);
  return Ready > 0;
}

}  // namespace

TRead ReadStream(int Fd, std::string& Bytes, int& Failure) {
  char Buffer[65536];
  while (Bytes.size() <= InputLimit) {
    const std::size_t Want = std::min(sizeof Buffer, InputLimit + 1 - Bytes.size());
    const ssize_t Got = ::read(Fd, Buffer, Want);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Failure = errno;
      return TRead::Failed;
    }
    if (Got == 0) return TRead::Done;
    Bytes.append(Buffer, static_cast<std::size_t>(Got));
  }
  return TRead::TooBig;
}

int OpenInput(const std::string& Name, struct stat& St, int& Failure, bool WaitForWriter) {
  if (Name.find('\0') != std::string::npos) {
    Failure = EINVAL;
    return -1;
  }
  int Fd = OpenRetrying(Name, O_RDONLY | O_NONBLOCK);
  if (Fd < 0 || ::fstat(Fd, &St) != 0) {
    Failure = errno;
    if (Fd >= 0) ::close(Fd);
    return -1;
  }
  if (S_ISFIFO(St.st_mode) && WaitForWriter && !AwaitWriter(Fd)) {
    ::close(Fd);
    Failure = NoWriter;
    return -1;
  }
  ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  return Fd;
}

TRead ReadInput(const std::string& Name, std::string& Bytes, int& Failure, bool RegularOnly, struct stat& St) {
  Failure = 0;
  const int Fd = OpenInput(Name, St, Failure, !RegularOnly);
  if (Fd < 0) return TRead::Failed;
  TRead Result;
  if (S_ISDIR(St.st_mode)) {
    Failure = EISDIR;
    Result = TRead::Failed;
  } else if (RegularOnly && !S_ISREG(St.st_mode)) {
    Result = TRead::Failed;
  } else if (S_ISREG(St.st_mode) && static_cast<std::uint64_t>(St.st_size) > InputLimit) {
    Result = TRead::TooBig;
  } else {
    Result = ReadStream(Fd, Bytes, Failure);
  }
  ::close(Fd);
  return Result;
}

std::unique_ptr<platform::TMappedText> MapInput(int Fd, const struct stat& St, const std::string& Name, std::size_t& Size) {
  Size = 0;
  if (!S_ISREG(St.st_mode) || static_cast<std::uint64_t>(St.st_size) > InputLimit) return nullptr;
  Size = static_cast<std::size_t>(St.st_size);
  return platform::TMappedText::Map(Fd, Size, Size + 1, Name, false);
}
