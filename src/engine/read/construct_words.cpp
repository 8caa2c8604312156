// A quick look for the words of the Object Pascal constructs: byte pairs tested at every fourth byte, each pair found checked as a whole word.
#include "engine/read/construct_words.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dialect {

namespace {

// Each word with four pairs of letters that follow one another in it, from Offset: any
// place where the word stands puts one of the four at a multiple of four, so the look
// tests one pair in four bytes. The pairs are the rarest in Turbo Pascal code.
struct TWatched {
  std::string_view Word;
  std::size_t Offset;
};
constexpr TWatched Watched[] = {{"CLASS", 0},        {"PROPERTY", 0}, {"INITIALIZATION", 5},
                                {"FINALIZATION", 3}, {"EXCEPT", 1},   {"FINALLY", 2},
                                {"OBJECT", 0}};
constexpr std::size_t PairsEach = 4;

constexpr unsigned char Up(unsigned char C) { return C >= 'a' && C <= 'z' ? static_cast<unsigned char>(C - 32) : C; }
constexpr unsigned char Low(unsigned char C) { return C >= 'A' && C <= 'Z' ? static_cast<unsigned char>(C + 32) : C; }

// A pair as the two bytes stand in memory, first byte lowest.
constexpr unsigned PairCode(unsigned char First, unsigned char Second) { return First | (unsigned{Second} << 8); }

// One bit for every pair, in every mix of cases.
constexpr std::array<std::uint64_t, 1024> MakePairBits() {
  std::array<std::uint64_t, 1024> bits{};
  for (const TWatched& w : Watched) {
    for (std::size_t k = w.Offset; k < w.Offset + PairsEach; ++k) {
      const auto a = static_cast<unsigned char>(w.Word[k]);
      const auto b = static_cast<unsigned char>(w.Word[k + 1]);
      for (unsigned char x : {Up(a), Low(a)}) {
        for (unsigned char y : {Up(b), Low(b)}) {
          const unsigned code = PairCode(x, y);
          bits[code >> 6] |= std::uint64_t{1} << (code & 63);
        }
      }
    }
  }
  return bits;
}
constexpr std::array<std::uint64_t, 1024> PairBits = MakePairBits();

// Whether a watched word stands in Text with one of its pairs at At (its pair there
// compared first: most pairs found belong to no word).
bool WordAround(std::string_view Text, std::size_t At) {
  const unsigned char first = Up(static_cast<unsigned char>(Text[At]));
  const unsigned char second = Up(static_cast<unsigned char>(Text[At + 1]));
  for (const TWatched& w : Watched) {
    for (std::size_t k = w.Offset; k < w.Offset + PairsEach; ++k) {
      if (static_cast<unsigned char>(w.Word[k]) != first || static_cast<unsigned char>(w.Word[k + 1]) != second) continue;
      if (At < k || At - k + w.Word.size() > Text.size()) continue;
      const std::size_t start = At - k;
      std::size_t i = 0;
      while (i < w.Word.size() && Up(static_cast<unsigned char>(Text[start + i])) == w.Word[i]) ++i;
      if (i == w.Word.size()) return true;
    }
  }
  return false;
}

// The pair at P as one number, as PairCode makes it.
unsigned PairAt(const unsigned char* P) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint16_t code;
    std::memcpy(&code, P, sizeof code);
    return code;
  } else {
    return PairCode(P[0], P[1]);
  }
}

// 1 when the pair Code is one of the watched, else 0 (summed over a step as bits).
std::uint64_t Watches(unsigned Code) { return (PairBits[Code >> 6] >> (Code & 63)) & 1; }

}  // namespace

// The token pass reads a text only to its final «end.», this look all of it: a long
// text may be several programs run together (the first one is formatted, the rest
// copied), where this look could cost more than the pass it would spare.
constexpr std::size_t LookedAtMost = std::size_t{64} << 10;

bool MayHoldConstructWord(std::string_view Text) {
  if (Text.size() > LookedAtMost) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t n = Text.size();
  std::size_t i = 0;
  // Sixteen bytes a step, the usual case: no pair found.
  for (; i + 17 <= n; i += 16) {
    if (Watches(PairAt(bytes + i)) | Watches(PairAt(bytes + i + 4)) | Watches(PairAt(bytes + i + 8)) |
        Watches(PairAt(bytes + i + 12))) [[unlikely]] {
      for (std::size_t j = i; j < i + 16; j += 4) {
        if (Watches(PairAt(bytes + j)) && WordAround(Text, j)) return true;
      }
    }
  }
  for (; i + 1 < n; i += 4) {
    if (Watches(PairAt(bytes + i)) && WordAround(Text, i)) return true;
  }
  return false;
}

}  // namespace dialect
