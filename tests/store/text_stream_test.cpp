// TTextStream: when block transfers happen, what reaches the file, and how opens fail.
#include "store/text_stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using platform::MemoryVolume;

namespace {

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) % 256);
  return s;
}

// --- reading ---

struct ReadCase {
  std::uint16_t buf_size;
  std::size_t file_size;
  int block_reads;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << "BufSize " << c.buf_size << ", " << c.file_size << " bytes";
}

class TextStreamReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextStreamReadTest, DeliversTheFileWithOneReadPerBuffer) {
  const ReadCase& c = GetParam();
  MemoryVolume volume;
  const std::string content = Pattern(c.file_size);
  volume.Files["IN.PAS"] = content;

  TTextStream s;
  s.Files = &volume;
  s.SetBufSize(c.buf_size);
  ASSERT_TRUE(s.Open("IN.PAS", 1));
  EXPECT_EQ(s.FileLen, static_cast<std::int32_t>(c.file_size));
  EXPECT_EQ(volume.BlockReads, 0);  // nothing is read before the first byte is asked for

  std::string got;
  while (!s.Eof()) got.push_back(static_cast<char>(s.ReadChar()));
  EXPECT_EQ(got, content);
  EXPECT_EQ(volume.BlockReads, c.block_reads);
  s.Done();
  EXPECT_EQ(volume.BlockReads, c.block_reads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStreamReadTest,
    ::testing::Values(ReadCase{16, 0, 0},  // empty input: Eof at once, no read
                      ReadCase{16, 1, 1}, ReadCase{16, 15, 1},
                      ReadCase{16, 16, 1},  // exactly BufSize: no second read
                      ReadCase{16, 17, 2}, ReadCase{16, 160, 10},
                      ReadCase{1, 5, 5},
                      ReadCase{TTextStream::DefaultBufSize, 4096, 1},
                      ReadCase{TTextStream::DefaultBufSize, 4097, 2},
                      ReadCase{32767, 100000, 4},
                      // the largest buffer: BufPos runs past 65,535 and must still work
                      ReadCase{65535, 65535, 1}, ReadCase{65535, 65536, 2},
                      ReadCase{65535, 200000, 4}));

TEST(TextStreamTest, OpenPreparesAZeroedBufferAndAnEmptyBlock) {
  MemoryVolume volume;
  volume.Files["IN.PAS"] = "abc";
  TTextStream s;
  s.Files = &volume;
  s.SetBufSize(8);
  ASSERT_TRUE(s.Open("IN.PAS", 1));
  EXPECT_EQ(s.Mode, 1);
  EXPECT_EQ(s.FileName, "IN.PAS");
  EXPECT_EQ(s.BufFill, 1);
  EXPECT_EQ(s.BufPos, 2);
  EXPECT_EQ(s.ReadCount, 0);
  ASSERT_NE(s.Buffer, nullptr);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.Buffer[i], 0) << i;
  EXPECT_FALSE(s.Eof());
  EXPECT_EQ(s.ReadChar(), 'a');
  EXPECT_EQ(s.ReadCount, 1);
  EXPECT_EQ(s.BufFill, 3);
  EXPECT_EQ(s.BufPos, 2);
}

TEST(TextStreamTest, EofHoldsOnlyForAReadingStream) {
  MemoryVolume volume;
  TTextStream closed;
  closed.Files = &volume;
  EXPECT_FALSE(closed.Eof());  // ReadCount equals FileLen, but nothing is open

  TTextStream writer;
  writer.Files = &volume;
  ASSERT_TRUE(writer.Open("OUT.VMF", 2));
  EXPECT_FALSE(writer.Eof());
  EXPECT_EQ(writer.ReadChar(), 0);  // not a reading stream: no read happens
  EXPECT_EQ(volume.BlockReads, 0);
}

// --- writing ---

struct WriteCase {
  std::uint16_t buf_size;
  std::size_t bytes;
  int writes_before_done;
  int writes_after_done;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << "BufSize " << c.buf_size << ", " << c.bytes << " bytes";
}

class TextStreamWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TextStreamWriteTest, WritesAFullBufferOnlyWhenTheNextByteArrives) {
  const WriteCase& c = GetParam();
  const std::string content = Pattern(c.bytes);
  for (bool by_string : {false, true}) {
    SCOPED_TRACE(by_string ? "WriteStr" : "WriteChar");
    MemoryVolume volume;
    TTextStream s;
    s.Files = &volume;
    s.SetBufSize(c.buf_size);
    ASSERT_TRUE(s.Open("OUT.VMF", 2));
    if (by_string) {
      s.WriteStr(content);
    } else {
      for (char ch : content) s.WriteChar(ch);
    }
    EXPECT_EQ(volume.BlockWrites, c.writes_before_done);
    EXPECT_EQ(volume.Files["OUT.VMF"].size(),
              static_cast<std::size_t>(c.writes_before_done) * c.buf_size);
    s.Done();
    EXPECT_EQ(volume.BlockWrites, c.writes_after_done);
    EXPECT_EQ(volume.Files["OUT.VMF"], content);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStreamWriteTest,
    ::testing::Values(WriteCase{16, 0, 0, 0},  // no byte: Done writes nothing
                      WriteCase{16, 1, 0, 1}, WriteCase{16, 16, 0, 1},  // exactly BufSize
                      WriteCase{16, 17, 1, 2},                          // BufSize + 1
                      WriteCase{16, 32, 1, 2}, WriteCase{16, 33, 2, 3},
                      WriteCase{1, 3, 2, 3},
                      WriteCase{TTextStream::DefaultBufSize, 4096, 0, 1},
                      WriteCase{TTextStream::DefaultBufSize, 4097, 1, 2},
                      WriteCase{65535, 65535, 0, 1}, WriteCase{65535, 65536, 1, 2},
                      WriteCase{65535, 131070, 1, 2}, WriteCase{65535, 131071, 2, 3}));

TEST(TextStreamTest, TheByteAfterAFullBufferStartsItAgainAtPosition1) {
  MemoryVolume volume;
  TTextStream s;
  s.Files = &volume;
  s.SetBufSize(4);
  ASSERT_TRUE(s.Open("OUT.VMF", 2));
  s.WriteStr("abcd");
  EXPECT_EQ(s.Position(), 5);
  EXPECT_EQ(volume.BlockWrites, 0);
  s.WriteChar('e');
  EXPECT_EQ(volume.BlockWrites, 1);
  EXPECT_EQ(volume.Files["OUT.VMF"], "abcd");
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.Buffer[0], 'e');
  s.Done();
  EXPECT_EQ(volume.Files["OUT.VMF"], "abcde");
}

// The look back of a few bytes: in the buffer, across the start of a buffer into the
// tail of the block written out before it, and nothing before the first byte.
TEST(TextStreamTest, BehindLooksBackAcrossABlockThatWentOut) {
  MemoryVolume volume;
  TTextStream s;
  s.Files = &volume;
  s.SetBufSize(4);
  ASSERT_TRUE(s.Open("OUT.VMF", 2));
  EXPECT_EQ(s.Behind(1), '\0');
  s.WriteStr("ab");
  EXPECT_EQ(s.Behind(1), 'b');
  EXPECT_EQ(s.Behind(2), 'a');
  EXPECT_EQ(s.Behind(3), '\0');  // before the first byte: none
  s.WriteStr("cdef");
  ASSERT_EQ(volume.BlockWrites, 1);
  EXPECT_EQ(s.Behind(1), 'f');
  EXPECT_EQ(s.Behind(2), 'e');
  EXPECT_EQ(s.Behind(3), 'd');
  EXPECT_EQ(s.Behind(4), 'c');
  EXPECT_EQ(s.Behind(5), '\0');  // beyond the buffer
  s.WriteChar('g');
  s.WriteChar('h');
  s.WriteChar('i');
  EXPECT_EQ(s.Behind(4), 'f');
  s.Done();
  EXPECT_EQ(volume.Files["OUT.VMF"], "abcdefghi");
}

// Random spans through WriteStr and WriteLine must move blocks exactly as byte-wise WriteChar does.
TEST(TextStreamTest, StringWritesMatchByteWritesTransferForTransfer) {
  std::mt19937 random(20240607);
  for (int buf_size : {1, 2, 7, 64, 255, 256, 4096}) {
    SCOPED_TRACE(buf_size);
    MemoryVolume spans, bytes;
    TTextStream a, b;
    a.Files = &spans;
    b.Files = &bytes;
    a.SetBufSize(static_cast<std::uint16_t>(buf_size));
    b.SetBufSize(static_cast<std::uint16_t>(buf_size));
    ASSERT_TRUE(a.Open("OUT.VMF", 2));
    ASSERT_TRUE(b.Open("OUT.VMF", 2));
    for (int step = 0; step < 400; ++step) {
      const std::string piece = Pattern(random() % 300).substr(0, random() % 256);
      const bool line = random() % 3 == 0;
      if (line) {
        a.WriteLine(piece);
      } else {
        a.WriteStr(piece);
      }
      for (char ch : piece) b.WriteChar(ch);
      if (line) {
        b.WriteChar('\r');
        b.WriteChar('\n');
      }
      ASSERT_EQ(spans.BlockWrites, bytes.BlockWrites) << "step " << step;
      ASSERT_EQ(spans.Files["OUT.VMF"], bytes.Files["OUT.VMF"]) << "step " << step;
      ASSERT_EQ(a.Position(), b.Position()) << "step " << step;
    }
    a.Done();
    b.Done();
    EXPECT_EQ(spans.BlockWrites, bytes.BlockWrites);
    EXPECT_EQ(spans.Files["OUT.VMF"], bytes.Files["OUT.VMF"]);
  }
}

TEST(TextStreamTest, WriteLineEndsWithCrLf) {
  MemoryVolume volume;
  TTextStream s;
  s.Files = &volume;
  ASSERT_TRUE(s.Open("OUT.VMF", 2));
  s.WriteLine("");
  s.Done();
  EXPECT_EQ(volume.Files["OUT.VMF"], "\r\n");

  TTextStream t;
  t.Files = &volume;
  ASSERT_TRUE(t.Open("OUT.VMF", 2));
  t.WriteStr("begin");
  t.WriteLine(" x");
  t.WriteChar('e');
  t.WriteLine(std::string("n\0d", 3));  // bytes pass unchanged
  t.Done();
  EXPECT_EQ(volume.Files["OUT.VMF"], std::string("begin x\r\nen\0d\r\n", 15));
}

TEST(TextStreamTest, AnUnwrittenStreamLeavesAnEmptyFile) {
  MemoryVolume volume;
  volume.Files["OUT.VMF"] = "previous run";
  TTextStream s;
  s.Files = &volume;
  ASSERT_TRUE(s.Open("OUT.VMF", 2));
  EXPECT_EQ(s.FileLen, 0);
  s.Done();
  EXPECT_EQ(volume.Files["OUT.VMF"], "");
  EXPECT_EQ(volume.BlockWrites, 0);
}

TEST(TextStreamTest, ReadingStreamIgnoresWrites) {
  MemoryVolume volume;
  volume.Files["IN.PAS"] = "abc";
  TTextStream s;
  s.Files = &volume;
  ASSERT_TRUE(s.Open("IN.PAS", 1));
  s.WriteChar('x');
  s.WriteLine("yz");
  s.Done();
  EXPECT_EQ(volume.Files["IN.PAS"], "abc");
  EXPECT_EQ(volume.BlockWrites, 0);
}

// --- failed opens ---

TEST(TextStreamTest, FailedOpensLeaveAClosedStreamThatDoneIgnores) {
  MemoryVolume volume;
  volume.Files["RO.PAS"] = "program p;";
  volume.ReadOnly["RO.PAS"] = true;
  volume.Files[""] = "a file that an empty name must not reach";

  struct Attempt {
    std::string name;
    std::uint8_t mode;
    int result;
  };
  for (const Attempt& a : {Attempt{"MISSING.PAS", 1, ENOENT},
                           Attempt{"RO.PAS", 2, EACCES},
                           Attempt{"", 1, ENOENT}, Attempt{"", 2, ENOENT}}) {
    SCOPED_TRACE(a.name + " mode " + std::to_string(a.mode));
    TTextStream s;
    s.Files = &volume;
    EXPECT_FALSE(s.Open(a.name, a.mode));
    EXPECT_EQ(s.OpenResult, a.result);
    EXPECT_EQ(s.Mode, 0);
    EXPECT_EQ(s.Buffer, nullptr);
    EXPECT_EQ(s.Handle, nullptr);
    EXPECT_FALSE(s.Eof());
    s.WriteStr("ignored");
    s.Done();
    s.Done();
    EXPECT_EQ(s.Mode, 0);
  }
  EXPECT_EQ(volume.Files["RO.PAS"], "program p;");
  EXPECT_EQ(volume.Files[""], "a file that an empty name must not reach");
  EXPECT_EQ(volume.BlockReads + volume.BlockWrites, 0);
}

TEST(TextStreamTest, OpenResultIsThatOfTheLastOpen) {
  MemoryVolume volume;
  TTextStream s;
  s.Files = &volume;
  EXPECT_FALSE(s.Open("MISSING.PAS", 1));
  EXPECT_EQ(s.OpenResult, ENOENT);
  EXPECT_TRUE(s.Open("NEW.VMF", 2));
  EXPECT_EQ(s.OpenResult, 0);
}

TEST(TextStreamTest, AnyModeButOneCreates) {
  MemoryVolume volume;
  volume.Files["OUT.VMF"] = "old";
  TTextStream s;
  s.Files = &volume;
  ASSERT_TRUE(s.Open("OUT.VMF", 7));
  EXPECT_EQ(volume.Files["OUT.VMF"], "");
  s.WriteStr("new");
  s.Done();
  EXPECT_EQ(volume.Files["OUT.VMF"], "new");
}

// --- on disk ---

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "velmora-stream-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(TextStreamDiskTest, ALongNameIsCreatedAndReadWhole) {
  ScratchDir dir;
  fs::path deep = dir.path();
  for (char c : {'p', 'q', 'r'}) deep /= std::string(90, c);
  fs::create_directories(deep);
  const fs::path name = deep / (std::string(80, 's') + ".VMF");
  ASSERT_GT(name.string().size(), 255u);
  const fs::path cut = name.string().substr(0, 255);

  TTextStream out;
  ASSERT_TRUE(out.Open(name.string(), 2));
  EXPECT_EQ(out.FileName, name.string());
  out.WriteLine("program long;");
  out.Done();
  EXPECT_EQ(ReadFile(name), "program long;\r\n");
  EXPECT_FALSE(fs::exists(cut));

  TTextStream in;
  ASSERT_TRUE(in.Open(name.string(), 1));
  std::string got;
  while (!in.Eof()) got.push_back(static_cast<char>(in.ReadChar()));
  in.Done();
  EXPECT_EQ(got, "program long;\r\n");
}

TEST(TextStreamDiskTest, AnUnwrittenStreamTruncatesTheFileToZeroBytes) {
  ScratchDir dir;
  const fs::path name = dir.path() / "OUT.VMF";
  std::ofstream(name, std::ios::binary) << "left over";
  TTextStream s;
  ASSERT_TRUE(s.Open(name.string(), 2));
  s.Done();
  ASSERT_TRUE(fs::exists(name));
  EXPECT_EQ(fs::file_size(name), 0u);
}

TEST(TextStreamDiskTest, AnEmptyFileIsAtItsEndAtOnce) {
  ScratchDir dir;
  const fs::path name = dir.path() / "EMPTY.PAS";
  std::ofstream(name, std::ios::binary).flush();
  TTextStream s;
  ASSERT_TRUE(s.Open(name.string(), 1));
  EXPECT_EQ(s.FileLen, 0);
  EXPECT_TRUE(s.Eof());
  s.Done();
}

TEST(TextStreamDiskTest, ADirectoryOpensInNeitherMode) {
  ScratchDir dir;
  for (int mode : {1, 2}) {
    TTextStream s;
    EXPECT_FALSE(s.Open(dir.path().string(), static_cast<std::uint8_t>(mode)));
    EXPECT_EQ(s.OpenResult, EISDIR);
    s.Done();
  }
}

// Read mode asks for reading only, so a file the user may only read opens and reads.
std::string ReadModeRefusal(const std::string& name) {
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    std::fclose(f);
  } else {
    return "the file cannot even be read";
  }
  TTextStream s;
  if (!s.Open(name, 1)) return "a read-only file refused read mode: " + std::to_string(s.OpenResult);
  std::string text;
  while (!s.Eof()) text += static_cast<char>(s.ReadChar());
  if (text != "program p;") return "read " + text;
  return "";
}

TEST(TextStreamDeathTest, AReadOnlyFileOpensInReadMode) {
  ScratchDir dir;
  fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const std::string name = (dir.path() / "RO.PAS").string();
  std::ofstream(name, std::ios::binary) << "program p;";
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  if (::geteuid() != 0) {
    EXPECT_EQ(ReadModeRefusal(name), "");
    return;
  }
  // Root passes permission bits, so the check runs as an ordinary user in a child process.
  EXPECT_EXIT(
      {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
        const std::string why = ReadModeRefusal(name);
        std::fputs(why.c_str(), stderr);
        std::_Exit(why.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST(TextStreamDeathTest, AFullDiskEndsTheProcessWhenTheBufferGoesOut) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EXIT(
      {
        TTextStream s;
        s.SetBufSize(4);
        if (!s.Open("/dev/full", 2)) std::_Exit(3);
        s.WriteStr("abcd");  // still buffered: nothing has failed yet
        std::fputs("buffered\n", stderr);
        s.WriteChar('e');
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "^buffered\nvelmfmt: /dev/full: No space left on device\n$");
}

TEST(TextStreamDeathTest, AFullDiskEndsTheProcessInDone) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EXIT(
      {
        TTextStream s;
        if (!s.Open("/dev/full", 2)) std::_Exit(3);
        s.WriteLine("");
        s.Done();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "^velmfmt: /dev/full: No space left on device\n$");
}

}  // namespace
