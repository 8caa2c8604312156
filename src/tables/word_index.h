// TWordIndex: a hash index over a word table that answers a word's slot exactly as the table's binary search does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tables/word_kinds.h"
#include "tables/word_tables.h"

namespace word_index {

constexpr int SlotSize = TWordTable::SlotSize;
constexpr std::size_t MaxWord = TWordTable::SlotSize - 1;

constexpr char Upper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

// Compares the upper-case forms by character code, a prefix first; `Word` is already
// upper case, the slot is upper-cased as it is read.
constexpr int CompareWithSlot(std::string_view Word, const std::uint8_t* Slot) {
  const std::size_t len = Slot[0];
  const std::size_t n = Word.size() < len ? Word.size() : len;
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::uint8_t>(Word[i]);
    const auto b = static_cast<std::uint8_t>(Upper(static_cast<char>(Slot[1 + i])));
    if (a != b) return a < b ? -1 : 1;
  }
  if (Word.size() == len) return 0;
  return Word.size() < len ? -1 : 1;
}

// The binary search over slots 1 to Count; it stops at the first probe that compares
// equal, which decides between words that differ only in case (NEAR and near, the
// SCASD and SCASW that stand twice).
constexpr int SearchSlot(const std::uint8_t* Table, int Count, std::string_view Word) {
  int lo = 1;
  int hi = Count;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int cmp = CompareWithSlot(Word, Table + (mid - 1) * SlotSize);
    if (cmp == 0) return mid;
    if (cmp < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return 0;
}

// Length and three characters, multiplied independently so the products overlap.
constexpr std::uint32_t HashWord(std::string_view Word) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(Word[i])); };
  const std::size_t n = Word.size();
  const std::uint32_t h = (at(0) * 0x9E3779B1u) ^ (at(n - 1) * 0x85EBCA77u) ^ (at(n / 2) * 0x27D4EB2Fu) ^
                          (static_cast<std::uint32_t>(n) * 0xC2B2AE3Du);
  return h >> 21;
}

}  // namespace word_index

// For every word of the table the slot at which the binary search's first equal probe
// lands; a word equal to no slot is not found, as by the search. The same probe gives
// the word's kind; when the table holds every construct word (CoversKinds), a word
// not found is of kind Other.
struct TWordIndex {
  static constexpr int Buckets = 2048;
  std::int16_t Count = -1;               // -1: no index (a count the search cannot take)
  std::uint16_t Heads[Buckets] = {};     // slot number, 0 for an empty bucket
  std::uint16_t Answer[TWordTable::SlotCount + 1] = {};
  bool Starts[256] = {};                 // first characters (upper case) of the words
  std::uint8_t Length[TWordTable::SlotCount + 1] = {};
  char Upper[TWordTable::SlotCount + 1][word_index::MaxWord] = {};
  TWordKind Kind[TWordTable::SlotCount + 1] = {};
  bool CoversKinds = false;

  // Indexes slots 1 to Count of Table (a count outside 0 to 580 leaves no index).
  constexpr void Build(const std::uint8_t* Table, std::int16_t TableCount);

  // The slot for a word in upper case of 1 to 25 characters, 0 when none.
  constexpr int Find(std::string_view Word) const {
    TWordKind kind{};
    return Find(Word, kind);
  }
  // The same, and the word's kind when it is found (Other when not).
  constexpr int Find(std::string_view Word, TWordKind& WordKind) const {
    WordKind = TWordKind::Other;
    // Strings, numbers and operator runs end here.
    if (!Starts[static_cast<std::uint8_t>(Word[0])]) return 0;
    for (std::uint32_t b = word_index::HashWord(Word) & (Buckets - 1); Heads[b] != 0; b = (b + 1) & (Buckets - 1)) {
      const int slot = Heads[b];
      if (Length[slot] == Word.size() && Equal(Upper[slot], Word)) {
        WordKind = Kind[slot];
        return Answer[slot];
      }
    }
    return 0;
  }

 private:
  static constexpr bool Equal(const char* A, std::string_view B) {
    for (std::size_t i = 0; i < B.size(); ++i) {
      if (A[i] != B[i]) return false;
    }
    return true;
  }
};

constexpr void TWordIndex::Build(const std::uint8_t* Table, std::int16_t TableCount) {
  Count = -1;
  if (TableCount < 0 || TableCount > TWordTable::SlotCount) return;
  for (auto& head : Heads) head = 0;
  for (auto& start : Starts) start = false;
  for (int slot = 1; slot <= TableCount; ++slot) {
    const std::uint8_t* s = Table + (slot - 1) * word_index::SlotSize;
    const std::size_t len = s[0] > word_index::MaxWord ? word_index::MaxWord : s[0];
    char* const upper = Upper[slot];
    for (std::size_t i = 0; i < len; ++i) upper[i] = word_index::Upper(static_cast<char>(s[1 + i]));
    const std::string_view word(upper, len);
    Answer[slot] = static_cast<std::uint16_t>(word_index::SearchSlot(Table, TableCount, word));
    Length[slot] = static_cast<std::uint8_t>(len);
    Kind[slot] = ClassifyWord(word);
    if (len > 0) Starts[static_cast<std::uint8_t>(upper[0])] = true;
    std::uint32_t b = word_index::HashWord(word) & (Buckets - 1);
    bool present = false;
    while (Heads[b] != 0) {
      const int other = Heads[b];
      if (Length[other] == len && Equal(Upper[other], word)) {
        present = true;
        break;
      }
      b = (b + 1) & (Buckets - 1);
    }
    if (!present) Heads[b] = static_cast<std::uint16_t>(slot);
  }
  Count = TableCount;
  CoversKinds = true;
  for (const word_kinds::TKindWord& w : word_kinds::Words) {
    if (Find(w.Word) == 0) CoversKinds = false;
  }
}

// The indexes of the two built-in tables, computed when the program is compiled.
extern const TWordIndex KeywordIndex;
extern const TWordIndex MnemonicIndex;
