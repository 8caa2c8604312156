// A file's content replaced whole: a temporary beside it, renamed over it when complete.
#include "platform/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace platform {

namespace {

// The file a link leads to, so that the link itself stays a link.
int FollowLink(const std::string& Path, std::string& Target) {
  struct stat St {};
  Target = Path;
  if (::lstat(Path.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return 0;
  char* Real = ::realpath(Path.c_str(), nullptr);
  if (Real == nullptr) return errno;
  Target = Real;
  std::free(Real);
  return 0;
}

mode_t ModeFor(const std::string& Target, int& Failure) {
  struct stat St {};
  Failure = 0;
  if (::stat(Target.c_str(), &St) == 0) return St.st_mode & 07777;
  if (errno != ENOENT) Failure = errno;
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

int WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Put = ::write(Fd, Bytes.data(), Bytes.size());
    if (Put < 0 && errno == EINTR) continue;
    if (Put < 0) return errno;
    if (Put == 0) return ENOSPC;
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
  }
  return 0;
}

}  // namespace

int ReplaceFileContents(const std::string& Path, std::string_view Bytes) {
  std::string Target;
  if (const int Failure = FollowLink(Path, Target)) return Failure;
  int Failure = 0;
  const mode_t Mode = ModeFor(Target, Failure);
  if (Failure) return Failure;
  const std::size_t Slash = Target.rfind('/');
  const std::string Folder = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
  const std::string Name = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
  std::string Temporary = Folder + "." + Name + ".velmfmt-XXXXXX";
  const int Fd = ::mkstemp(Temporary.data());
  if (Fd < 0) return errno;
  SetUnfinishedFile(Temporary.c_str());
  Failure = WriteAll(Fd, Bytes);
  if (!Failure && ::fchmod(Fd, Mode) != 0) Failure = errno;
  if (::close(Fd) != 0 && !Failure && errno != EINTR) Failure = errno;
  if (!Failure && ::rename(Temporary.c_str(), Target.c_str()) != 0) Failure = errno;
  if (Failure) ::unlink(Temporary.c_str());
  SetUnfinishedFile(nullptr);
  return Failure;
}

}  // namespace platform
