// A file's permission bits and the process's umask, for tests of the modes files are given.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace file_modes {

// The permission bits of what Path leads to (links followed); 0 when it does not exist.
inline mode_t ModeOf(const std::filesystem::path& Path) {
  struct stat St {};
  return ::stat(Path.c_str(), &St) == 0 ? St.st_mode & 07777 : 0;
}

inline mode_t CurrentUmask() {
  const mode_t Mask = ::umask(022);
  ::umask(Mask);
  return Mask;
}

}  // namespace file_modes
