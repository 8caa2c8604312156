// A fatal input/output error takes the unfinished file with it, and nothing else.
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps concurrent runs apart, and the temporary stream closes at the end of its
// statement, so the bytes are on disk before the path is returned.
fs::path MakeFile(const std::string& name) {
  const fs::path path = fs::temp_directory_path() / (name + std::to_string(::getpid()));
  std::ofstream(path) << "partial";
  return path;
}

TEST(UnfinishedFileDeathTest, AFatalErrorRemovesTheUnfinishedFileOnly) {
  const fs::path unfinished = MakeFile("velmora-unfinished-");
  const fs::path other = MakeFile("velmora-other-");
  // The block runs in a child process: the exit ends only that child, while the deletion shows
  // here through the shared file system.
  EXPECT_EXIT(
      {
        platform::SetUnfinishedFile(unfinished.c_str());
        platform::FatalIoError("out.vmf", ENOSPC);
      },
      testing::ExitedWithCode(1), "velmfmt: out.vmf: ");
  EXPECT_FALSE(fs::exists(unfinished));
  EXPECT_TRUE(fs::exists(other));
  fs::remove(other);
}

TEST(UnfinishedFileTest, ClearingTheNameKeepsTheFile) {
  const fs::path kept = MakeFile("velmora-kept-");
  platform::SetUnfinishedFile(kept.c_str());
  // Null withdraws the name, leaving the removal below nothing to delete.
  platform::SetUnfinishedFile(nullptr);
  platform::RemoveUnfinishedFile();
  EXPECT_TRUE(fs::exists(kept));
  fs::remove(kept);
}

}  // namespace
