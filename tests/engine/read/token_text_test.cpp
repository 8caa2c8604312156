// The reader's token strings: word-at-a-time upper-casing, fixed-size copies and growth keep every byte right.
#include <gtest/gtest.h>

#include <string>

#include "engine/read/char_classes.h"
#include "engine/read/token_text.h"

namespace {

TEST(UpperWord, AgreesWithTheTableForEveryByteInEveryLane) {
  for (int lane = 0; lane < 8; ++lane) {
    for (int c = 0; c < 256; ++c) {
      // The other lanes hold bytes next to the 'a'..'z' edges, where a carry would show.
      unsigned char bytes[8] = {'`', 'a', 'z', '{', 0x7F, 0x80, 0xE1, 0xFF};
      bytes[lane] = static_cast<unsigned char>(c);
      std::uint64_t w;
      std::memcpy(&w, bytes, 8);
      w = chars::UpperWord(w);
      unsigned char out[8];
      std::memcpy(out, &w, 8);
      for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(out[i], static_cast<unsigned char>(chars::Upper[bytes[i]])) << "lane " << lane << " byte " << c;
      }
    }
  }
}

TEST(UpperInto, EveryLengthAroundTheWordSizeAndBeyondTheStartCapacity) {
  TText source, dest;
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 2047u, 2048u, 5000u}) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>("aZ_9{x\xe9q"[i % 8]);
    source.assign(text);
    dest.assign(std::string(3000, 'Q'));  // longer leftovers must not show
    chars::UpperInto(dest, source);
    std::string expected = text;
    for (char& c : expected) c = chars::ToUpper(c);
    EXPECT_EQ(dest, expected) << "length " << n;
  }
}

TEST(TText, CopiesSwapsAndGrowsWithoutLosingBytes) {
  TText a, b;
  a.assign(std::string_view("short"));
  b.assign(a);
  EXPECT_EQ(b, "short");
  const std::string longText(TText::StartCapacity * 3 + 5, 'x');
  a.assign(longText);
  b.assign(a);  // past the fixed-size copy
  EXPECT_EQ(b, longText);
  b.clear();
  for (char c : longText) b += c;
  EXPECT_EQ(b, longText);
  a.assign(std::string_view("left"));
  a.swap(b);
  EXPECT_EQ(a, longText);
  EXPECT_EQ(b, "left");
  // Assigning a piece of itself.
  a.assign(std::string_view("abcdef"));
  a.assign(a.view().substr(2));
  EXPECT_EQ(a, "cdef");
  // The room beyond the text is always there for a fixed-size copy.
  EXPECT_GE(a.capacity(), a.size() + TText::Slack);
  EXPECT_GE(b.capacity(), b.size() + TText::Slack);
}

}  // namespace
