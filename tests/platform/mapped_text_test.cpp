// A file mapped in place: its bytes then zeros, refused where it cannot serve, and a file cut short under it.
#include "platform/mapped_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "app/scratch_folder.h"
#include "platform/files.h"

namespace {

std::string Pattern(std::size_t Size) {
  std::string S(Size, '\0');
  for (std::size_t I = 0; I < Size; ++I) S[I] = static_cast<char>('!' + I % 90);
  return S;
}

// The file through the disk volume, as the classic run opens its input.
std::unique_ptr<platform::FileHandle> OpenInput(const std::string& Path) {
  int Result = -1;
  auto File = platform::DiskVolume().OpenExisting(Path, Result);
  EXPECT_EQ(Result, 0) << Path;
  return File;
}

class MappedSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(MappedSizes, HoldTheFileThenZerosToTheReserve) {
  const std::size_t Size = GetParam();
  const std::size_t Reserve = 3 * 4096 + 100 > Size + 64 ? 3 * 4096 + 100 : Size + 64;
  ScratchFolder Folder;
  Folder.Put("in.pas", Pattern(Size));
  auto File = OpenInput(Folder / "in.pas");
  auto Text = File->MapWhole(Size, Reserve);
  ASSERT_TRUE(Text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Text->Bytes()), Size), Pattern(Size));
  for (std::size_t I = Size; I < Reserve; ++I) ASSERT_EQ(Text->Bytes()[I], 0) << "at " << I;
  File->Close();  // the mapping outlives the descriptor
  EXPECT_EQ(Text->Bytes()[Size - 1], static_cast<std::uint8_t>(Pattern(Size).back()));
}

// Within a page, exactly pages, a part page after whole ones, many pages.
INSTANTIATE_TEST_SUITE_P(MappedText, MappedSizes, testing::Values(1, 4095, 4096, 4097, 8192, 100001));

TEST(MappedText, IsRefusedWhereItCannotServe) {
  ScratchFolder Folder;
  Folder.Put("in.pas", "program a; begin end.");
  auto File = OpenInput(Folder / "in.pas");
  EXPECT_FALSE(File->MapWhole(5, 4096));  // not the file's size: it changed since it was measured
  EXPECT_FALSE(OpenInput("/dev/null")->MapWhole(0, 4096));
  Folder.Put("empty.pas", "");
  EXPECT_FALSE(OpenInput(Folder / "empty.pas")->MapWhole(0, 4096));

  // Memory files are read as before.
  platform::MemoryVolume Memory;
  Memory.Files["m.pas"] = "begin end.";
  int Result = -1;
  EXPECT_FALSE(Memory.OpenExisting("m.pas", Result)->MapWhole(10, 4096));
}

TEST(MappedText, BytesAppendedLaterDoNotShowBehindTheText) {
  ScratchFolder Folder;
  Folder.Put("in.pas", Pattern(5000));
  auto File = OpenInput(Folder / "in.pas");
  auto Text = File->MapWhole(5000, 8192);
  ASSERT_TRUE(Text);
  const int Fd = ::open((Folder / "in.pas").c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(::write(Fd, "XYZ", 3), 3);
  ::close(Fd);
  EXPECT_EQ(Text->Bytes()[5000], 0);
  EXPECT_EQ(Text->Bytes()[5002], 0);
}

TEST(MappedTextDeathTest, AFileCutShortUnderItEndsTheRunWithAFailureLine) {
  ScratchFolder Folder;
  Folder.Put("in.pas", Pattern(3 * 4096));
  EXPECT_EXIT(
      {
        auto File = OpenInput(Folder / "in.pas");
        auto Text = File->MapWhole(3 * 4096, 4 * 4096);
        if (!Text) std::_Exit(2);
        (void)::truncate((Folder / "in.pas").c_str(), 0);
        volatile std::uint8_t Byte = Text->Bytes()[2 * 4096];
        (void)Byte;
        std::_Exit(0);
      },
      testing::ExitedWithCode(1), "velmfmt: .*in.pas: changed by another program during the run");
}

TEST(MappedTextDeathTest, ABusErrorSentFromOutsideStillEndsTheProcess) {
  ScratchFolder Folder;
  Folder.Put("in.pas", Pattern(4096));
  EXPECT_EXIT(
      {
        auto Text = OpenInput(Folder / "in.pas")->MapWhole(4096, 8192);  // installs the handler
        if (!Text) std::_Exit(2);
        std::raise(SIGBUS);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
