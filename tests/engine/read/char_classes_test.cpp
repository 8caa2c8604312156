// The reader's sixteen-byte scans agree with the character class table for every byte at every place of a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/read/char_classes.h"

namespace {

// A run of Length copies of Fill, then C, then zeros (the text's tail), as the reader sees it.
std::vector<std::uint8_t> RunThen(std::size_t Length, std::uint8_t Fill, int C) {
  std::vector<std::uint8_t> bytes(Length + 64, 0);
  for (std::size_t i = 0; i < Length; ++i) bytes[i] = Fill;
  bytes[Length] = static_cast<std::uint8_t>(C);
  return bytes;
}

TEST(IdentRun, StopsExactlyAtTheFirstNonWordByteAtEveryPlace) {
  for (std::size_t length : {0u, 1u, 7u, 15u, 16u, 17u, 31u, 32u, 40u}) {
    for (int c = 1; c < 256; ++c) {
      const auto bytes = RunThen(length, 'q', c);
      const bool word = chars::Classes[c] & chars::Ident;
      std::size_t expected = length + (word ? 1 : 0);
      ASSERT_EQ(chars::IdentRun(bytes.data()), expected) << "length " << length << " byte " << c;
    }
  }
}

TEST(BlankRun, StopsAtTheFirstNonBlankAndSeesOnlyTheLineEndsBeforeIt) {
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 33u}) {
    for (int c = 1; c < 256; ++c) {
      const auto bytes = RunThen(length, ' ', c);
      const bool blank = chars::Classes[c] & chars::Blank;
      bool lineEnd = false;
      ASSERT_EQ(chars::BlankRun(bytes.data(), lineEnd), length + (blank ? 1 : 0)) << "length " << length << " byte " << c;
      EXPECT_EQ(lineEnd, blank && (c == '\r' || c == '\n')) << "length " << length << " byte " << c;
    }
  }
  // A line end after the run's end is not seen.
  const std::uint8_t text[64] = {' ', ' ', 'x', '\n'};
  bool lineEnd = false;
  EXPECT_EQ(chars::BlankRun(text, lineEnd), 2u);
  EXPECT_FALSE(lineEnd);
}

}  // namespace
