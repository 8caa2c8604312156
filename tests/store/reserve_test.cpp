// Writing through Reserve/Commit moves the same bytes in the same block transfers as WriteChar.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/files.h"
#include "store/text_stream.h"

namespace {

struct Written {
  std::string File;
  int Transfers;
};

template <typename Put>
Written WriteAll(const std::string& text, std::uint16_t bufSize, Put put) {
  platform::MemoryVolume volume;
  TTextStream s;
  s.Files = &volume;
  s.SetBufSize(bufSize);
  EXPECT_TRUE(s.Open("OUT.VMF", 2));
  put(s, text);
  s.Done();
  return {volume.Files["OUT.VMF"], volume.BlockWrites};
}

TEST(TextStreamReserve, SameBytesAndTransfersAsOneByteAtATime) {
  std::mt19937 rng(7);
  for (const std::uint16_t bufSize : {std::uint16_t{1}, std::uint16_t{7}, std::uint16_t{64}, std::uint16_t{4096}}) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + rng() % 26);
    const Written bytewise = WriteAll(text, bufSize, [](TTextStream& s, const std::string& t) {
      for (char c : t) s.WriteChar(c);
    });
    const Written reserved = WriteAll(text, bufSize, [&rng](TTextStream& s, const std::string& t) {
      std::size_t at = 0;
      while (at < t.size()) {
        const std::size_t n = std::min<std::size_t>(t.size() - at, 1 + rng() % 40);
        if (std::uint8_t* to = s.Reserve(n)) {
          std::memcpy(to, t.data() + at, n);
          s.Commit(n);
        } else {
          s.WriteStr(std::string_view(t).substr(at, n));
        }
        at += n;
      }
    });
    EXPECT_EQ(reserved.File, bytewise.File) << "buffer " << bufSize;
    EXPECT_EQ(reserved.Transfers, bytewise.Transfers) << "buffer " << bufSize;
  }
}

TEST(TextStreamReserve, NothingBeforeTheFirstByteNorOnAClosedStream) {
  platform::MemoryVolume volume;
  TTextStream s;
  s.Files = &volume;
  EXPECT_EQ(s.Reserve(1), nullptr);  // closed
  ASSERT_TRUE(s.Open("OUT.VMF", 2));
  EXPECT_EQ(s.Reserve(1), nullptr);  // fresh: the first byte goes the usual way
  s.WriteChar('x');
  EXPECT_NE(s.Reserve(1), nullptr);
  EXPECT_EQ(s.Reserve(TTextStream::DefaultBufSize), nullptr);  // would need a transfer
  s.Done();
  EXPECT_EQ(volume.Files["OUT.VMF"], "x");
}

// The free span Reserve hands out follows every kind of write, and so does the position:
// after each step the span is the part of the buffer past the position.
TEST(TextStreamReserve, TheFreeSpanFollowsEveryWrite) {
  std::mt19937 rng(11);
  for (const std::uint16_t bufSize : {std::uint16_t{1}, std::uint16_t{5}, std::uint16_t{64}}) {
    platform::MemoryVolume volume;
    TTextStream s;
    s.Files = &volume;
    s.SetBufSize(bufSize);
    ASSERT_TRUE(s.Open("OUT.VMF", 2));
    std::string expected;
    for (int step = 0; step < 2000; ++step) {
      const std::string piece(1 + rng() % 9, static_cast<char>('a' + step % 26));
      switch (rng() % 4) {
        case 0: s.WriteChar(piece[0]); expected += piece[0]; break;
        case 1: s.WriteStr(piece); expected += piece; break;
        case 2: s.WriteLine(piece); expected += piece + "\r\n"; break;
        default:
          if (std::uint8_t* to = s.Reserve(piece.size())) {
            std::memcpy(to, piece.data(), piece.size());
            s.Commit(piece.size());
            expected += piece;
          }
      }
      if (expected.empty()) {
        ASSERT_EQ(s.Reserve(1), nullptr) << "step " << step;  // the first byte goes the usual way
        continue;
      }
      const std::size_t used = static_cast<std::uint16_t>(s.Position() - 1);
      ASSERT_EQ(s.Room(), bufSize - used) << "step " << step;
      ASSERT_EQ(s.Reserve(0), s.Buffer + used) << "step " << step;
    }
    s.Done();
    EXPECT_EQ(s.Room(), 0u);
    EXPECT_EQ(volume.Files["OUT.VMF"], expected);
  }
}

// The far limit tells exactly whether FarMargin bytes fit, after every kind of write,
// for margins below, at and beyond the buffer's size; never before the first byte,
// on a closed stream or with no margin.
TEST(TextStreamReserve, TheFarLimitTellsWhetherTheMarginFits) {
  std::mt19937 rng(13);
  constexpr std::uint16_t bufSize = 64;
  for (const std::size_t margin : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{64}, std::size_t{65}}) {
    platform::MemoryVolume volume;
    TTextStream s;
    s.Files = &volume;
    s.SetBufSize(bufSize);
    s.FarMargin = margin;
    EXPECT_FALSE(s.HasFarRoom());
    ASSERT_TRUE(s.Open("OUT.VMF", 2));
    EXPECT_FALSE(s.HasFarRoom()) << "margin " << margin;  // the first byte goes the usual way
    for (int step = 0; step < 1000; ++step) {
      const std::string piece(1 + rng() % 9, 'a');
      switch (rng() % 3) {
        case 0: s.WriteChar(piece[0]); break;
        case 1: s.WriteStr(piece); break;
        default:
          if (std::uint8_t* to = s.Reserve(piece.size())) {
            std::memcpy(to, piece.data(), piece.size());
            s.Commit(piece.size());
          }
      }
      ASSERT_EQ(s.HasFarRoom(), margin != 0 && s.Room() >= margin) << "margin " << margin << ", step " << step;
    }
    s.Done();
    EXPECT_FALSE(s.HasFarRoom());
  }
}

}  // namespace
