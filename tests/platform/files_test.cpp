// Byte files: the disk volume's open rules and fatal errors, and the memory volume tests build on.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using platform::DiskVolume;
using platform::MemoryVolume;

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "velmora-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string ReadAll(platform::FileHandle& file, std::size_t block) {
  std::string all, part(block, '\0');
  while (std::size_t got = file.ReadBlock(part.data(), block)) all.append(part, 0, got);
  return all;
}

// --- disk volume ---

TEST(DiskVolumeDeathTest, OpenExistingReadsOnly) {
  ScratchDir dir;
  const std::string name = dir / "in.pas";
  WriteFile(name, "program p;");

  int result = -1;
  auto file = DiskVolume().OpenExisting(name, result);
  ASSERT_EQ(result, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FileSize(), 10);
  EXPECT_EQ(ReadAll(*file, 3), "program p;");
  // The input is never written: a write through its descriptor fails.
  EXPECT_EXIT(file->WriteBlock("!", 1), ::testing::ExitedWithCode(1), "Bad file descriptor");
  file->Close();
  EXPECT_EQ(ReadFile(name), "program p;");
}

TEST(DiskVolumeTest, CreateTruncatesAndHonoursTheUmask) {
  ScratchDir dir;
  const std::string name = dir / "out.vmf";
  WriteFile(name, "old contents");

  int result = -1;
  auto file = DiskVolume().Create(name, result);
  ASSERT_EQ(result, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FileSize(), 0);
  file->WriteBlock("ab", 2);
  file->Close();
  EXPECT_EQ(ReadFile(name), "ab");

  const std::string fresh = dir / "fresh.vmf";
  const mode_t saved = ::umask(022);
  auto created = DiskVolume().Create(fresh, result);
  ::umask(saved);
  ASSERT_EQ(result, 0);
  created->Close();
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // 0666 less the umask
}

TEST(DiskVolumeTest, FailedOpensReportTheSystemsErrorNumber) {
  ScratchDir dir;
  int result = 0;
  EXPECT_EQ(DiskVolume().OpenExisting(dir / "missing.pas", result), nullptr);
  EXPECT_EQ(result, ENOENT);
  EXPECT_EQ(DiskVolume().Create(dir / "no-such-dir/out.vmf", result), nullptr);
  EXPECT_EQ(result, ENOENT);
  EXPECT_EQ(DiskVolume().OpenExisting("", result), nullptr);
  EXPECT_EQ(result, ENOENT);

  // A directory opens in neither mode, even for root.
  EXPECT_EQ(DiskVolume().OpenExisting(dir.path().string(), result), nullptr);
  EXPECT_EQ(result, EISDIR);
  EXPECT_EQ(DiskVolume().Create(dir.path().string(), result), nullptr);
  EXPECT_EQ(result, EISDIR);
}

TEST(DiskVolumeTest, AnEmbeddedNulIsNotCutToAShorterName) {
  ScratchDir dir;
  const std::string name = dir / "abc";
  WriteFile(name, "x");
  int result = 0;
  EXPECT_EQ(DiskVolume().OpenExisting(name + std::string("\0def", 4), result), nullptr);
  EXPECT_EQ(result, EINVAL);
  EXPECT_EQ(DiskVolume().Create(name + std::string("\0def", 4), result), nullptr);
  EXPECT_EQ(result, EINVAL);
  EXPECT_EQ(ReadFile(name), "x");  // not truncated through the cut name
}

TEST(DiskVolumeTest, NamesLongerThan255CharactersAreOpenedWhole) {
  ScratchDir dir;
  fs::path deep = dir.path();
  for (char c : {'a', 'b', 'c'}) deep /= std::string(100, c);
  fs::create_directories(deep);
  const std::string name = (deep / (std::string(60, 'd') + ".pas")).string();
  ASSERT_GT(name.size(), 300u);

  int result = -1;
  auto file = DiskVolume().Create(name, result);
  ASSERT_EQ(result, 0);
  file->WriteBlock("long", 4);
  file->Close();
  EXPECT_EQ(ReadFile(name), "long");

  file = DiskVolume().OpenExisting(name, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(ReadAll(*file, 16), "long");
  file->Close();
}

// What is wrong with the opens of a file the user may only read (OpenExisting reads
// it, Create refuses it); empty when nothing is.
std::string ReadOnlyRefusal(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) return "the file cannot even be read: " + std::string(std::strerror(errno));
  ::close(fd);
  int result = 0;
  auto file = DiskVolume().OpenExisting(name, result);
  if (file == nullptr) return "OpenExisting refused a read-only file: " + std::to_string(result);
  file->Close();
  file = DiskVolume().Create(name, result);
  if (file != nullptr) return "Create truncated a read-only file";
  if (result != EACCES) return "Create reported " + std::to_string(result);
  return "";
}

TEST(DiskVolumeDeathTest, AReadOnlyFileOpensForReadingOnly) {
  ScratchDir dir;
  const std::string name = dir / "ro.pas";
  WriteFile(name, "program p;");
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);

  if (::geteuid() != 0) {
    EXPECT_EQ(ReadOnlyRefusal(name), "");
  } else {
    // Root passes permission bits, so the check runs as an ordinary user in a child process.
    EXPECT_EXIT(
        {
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            std::fputs("cannot become an ordinary user\n", stderr);
            std::_Exit(2);
          }
          std::string why = ReadOnlyRefusal(name);
          std::fputs(why.c_str(), stderr);
          std::_Exit(why.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
  }
  EXPECT_EQ(ReadFile(name), "program p;");
}

TEST(DiskVolumeDeathTest, AShortWriteOnAFullDeviceIsFatal) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EXIT(
      {
        int result = -1;
        auto file = DiskVolume().Create("/dev/full", result);
        if (file == nullptr) std::_Exit(3);
        file->WriteBlock("x", 1);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "^velmfmt: /dev/full: No space left on device\n$");
}

TEST(DiskVolumeDeathTest, AFailedBlockReadIsFatal) {
  // Offset 0 of a process's memory is never mapped, so reading it fails.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  EXPECT_EXIT(
      {
        int result = -1;
        auto file = DiskVolume().OpenExisting("/proc/self/mem", result);
        if (file == nullptr) std::_Exit(3);
        char buffer[16];
        file->ReadBlock(buffer, sizeof buffer);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "^velmfmt: /proc/self/mem: Input/output error\n$");
}

TEST(FatalIoErrorDeathTest, PrintsOneLineWithTheNameAndTheReason) {
  EXPECT_EXIT(platform::FatalIoError("my file.pas", ENOENT), ::testing::ExitedWithCode(1),
              "^velmfmt: my file.pas: No such file or directory\n$");
}

// --- memory volume ---

TEST(MemoryVolumeTest, OpensKnownNamesAndCountsBlockTransfers) {
  MemoryVolume volume;
  volume.Files["IN.PAS"] = "abcdef";
  int result = -1;
  auto file = volume.OpenExisting("IN.PAS", result);
  ASSERT_EQ(result, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FileSize(), 6);
  char buffer[4];
  EXPECT_EQ(file->ReadBlock(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(file->ReadBlock(buffer, 4), 2u);
  EXPECT_EQ(file->ReadBlock(buffer, 4), 0u);
  EXPECT_EQ(volume.BlockReads, 3);
  file->WriteBlock("XY", 2);  // read and write access, like the disk
  file->Close();
  EXPECT_EQ(volume.Files["IN.PAS"], "abcdefXY");
  EXPECT_EQ(volume.BlockWrites, 1);

  auto out = volume.Create("IN.PAS", result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(volume.Files["IN.PAS"], "");  // truncated
  out->WriteBlock("12", 2);
  out->WriteBlock("3", 1);
  out->Close();
  EXPECT_EQ(volume.Files["IN.PAS"], "123");
  EXPECT_EQ(volume.BlockWrites, 3);
}

TEST(MemoryVolumeTest, UnknownNamesFailToOpenAndReadOnlyOnesToCreate) {
  MemoryVolume volume;
  volume.Files["RO.PAS"] = "keep";
  volume.ReadOnly["RO.PAS"] = true;
  volume.Files["RW.PAS"] = "free";
  volume.ReadOnly["RW.PAS"] = false;

  int result = 0;
  EXPECT_EQ(volume.OpenExisting("NONE.PAS", result), nullptr);
  EXPECT_EQ(result, ENOENT);
  EXPECT_NE(volume.OpenExisting("RO.PAS", result), nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(volume.Create("RO.PAS", result), nullptr);
  EXPECT_EQ(result, EACCES);
  EXPECT_EQ(volume.Files["RO.PAS"], "keep");
  EXPECT_NE(volume.OpenExisting("RW.PAS", result), nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(volume.Files.count("NONE.PAS"), 0u);  // a failed open adds no file
}

TEST(MemoryVolumeDeathTest, UseAfterCloseIsFatalLikeOnDisk) {
  MemoryVolume volume;
  int result = -1;
  auto file = volume.Create("OUT.VMF", result);
  file->Close();
  EXPECT_EXIT(file->WriteBlock("x", 1), ::testing::ExitedWithCode(1),
              "^velmfmt: OUT.VMF: Bad file descriptor\n$");
}

}  // namespace
