// TWordIndex: a hash index over a word table that answers a word's slot exactly as the table's binary search does.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A word's first KeyChars characters in upper case, zero past its end, as two
// numbers (the first eight characters in Lo, the lowest byte first): two comparisons
// compare a word of up to sixteen characters with a stored one.
constexpr std::size_t KeyChars = 16;
struct TKey {
  std::uint64_t Lo = 0;
  std::uint64_t Hi = 0;
};

// The key of a word already in upper case.
constexpr TKey KeyOfUpper(std::string_view Word) {
  TKey k;
  for (std::size_t i = 0; i < Word.size() && i < KeyChars; ++i) {
    const std::uint64_t c = static_cast<std::uint8_t>(Word[i]);
    if (i < 8) {
      k.Lo |= c << (8 * i);
    } else {
      k.Hi |= c << (8 * (i - 8));
    }
  }
  return k;
}

// Sixteen 0xFF bytes, then sixteen zeros: the sixteen from 16 - N on keep N bytes.
inline constexpr unsigned char KeepFirst[2 * KeyChars] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The key of the N (1 to 16) characters at P, in any case, with no copy: sixteen
// bytes are read at P whatever N is (the caller's text has them), those past N
// dropped. The sixteen upper-case bytes are also stored at UpperTo. The read keeps
// the key as the block it is made in (TKeyBlock), the probe compares it so.
#if defined(__SSE2__) && defined(__x86_64__)
using TKeyBlock = __m128i;

inline TKeyBlock ReadKeyBlock(const char* P, std::size_t N, char* UpperTo) {
  static_assert(std::endian::native == std::endian::little);
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  // The letters of either case: with bit 5 set, from 'a' to 'z' (moved so that 'a' is
  // -128, one signed comparison tells). Upper case is bit 5 cleared in every letter.
  // The reader's word scan computes the same, and the compiler keeps one.
  const __m128i folded = _mm_add_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m128i letter = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0x80 + ('z' - 'a') + 1)), folded);
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(KeepFirst + KeyChars - N));
  const __m128i up = _mm_and_si128(_mm_andnot_si128(_mm_and_si128(letter, _mm_set1_epi8(0x20)), x), keep);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(UpperTo), up);
  return up;
}

inline TKey KeyOfBlock(TKeyBlock B) {
  return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(B)),
          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(B, B)))};
}
#else
using TKeyBlock = TKey;

inline TKeyBlock ReadKeyBlock(const char* P, std::size_t N, char* UpperTo) {
  for (std::size_t i = 0; i < KeyChars; ++i) UpperTo[i] = i < N ? Upper(P[i]) : '\0';
  return KeyOfUpper(std::string_view(UpperTo, N));
}

inline TKey KeyOfBlock(TKeyBlock B) { return B; }
#endif

inline TKey ReadKey(const char* P, std::size_t N, char* UpperTo) { return KeyOfBlock(ReadKeyBlock(P, N, UpperTo)); }

// The first eight characters mixed by one multiplication: the top bits of the product
// depend on each of them (a word shorter than eight characters has zeros past its
// end, so the key also tells its length). The few table words that agree in their
// first eight characters share a bucket chain; the read's probe takes the half it
// holds in a register, with no move of the other.
constexpr std::uint32_t HashLow(std::uint64_t Lo, int Bits) {
  return static_cast<std::uint32_t>((Lo * 0x9E3779B97F4A7C15ull) >> (64 - Bits));
}
constexpr std::uint32_t HashKey(TKey K, int Bits) { return HashLow(K.Lo, Bits); }

}  // namespace word_index

// For every word of the table the slot at which the binary search's first equal probe
// lands; a word equal to no slot is not found, as by the search. The same probe gives
// the word's kind; when the table holds every construct word (CoversKinds), a word
// not found is of kind Other.
struct TWordIndex {
  // Seven times the slots: a word the table does not hold (most names) nearly always
  // meets an empty bucket at the first probe.
  static constexpr int BucketBits = 12;
  static constexpr int BucketCount = 1 << BucketBits;
  // Bytes readable from an entry's Spelling on, so a view of it can be copied in one
  // fixed-size block: the entry's own.
  static constexpr std::size_t SpellingReadable = 32;
  static constexpr std::size_t TailChars = word_index::MaxWord - word_index::KeyChars;

  // One word of the table (kept at the first slot that holds it), compared with a
  // token by its key in one step.
  struct TEntry {
    char Spelling[word_index::MaxWord + 1] = {};  // the answer slot's word as the table spells it
    std::uint16_t Answer = 0;  // the search's slot, 0 when it never lands on this word
    std::uint8_t Length = 0;
    TWordKind Kind = TWordKind::Other;
    std::uint64_t Lo = 0;
    std::uint64_t Hi = 0;
  };
  static_assert(offsetof(TEntry, Spelling) == 0 && sizeof(TEntry) >= SpellingReadable);

  std::int16_t Count = -1;  // -1: no index (a count the search cannot take)
  std::uint16_t Heads[BucketCount] = {};  // entry (slot) number, 0 for an empty bucket
  TEntry Entries[TWordTable::SlotCount + 1] = {};
  // What a token's first byte tells, in either case: a table word may start with it
  // (Listed), it starts a name of the language (a letter or "_", NameStart).
  enum : std::uint8_t { Listed = 1, NameStart = 2 };
  std::uint8_t First[256] = {};
  // The upper-case characters past the key of the words longer than KeyChars.
  char Tail[TWordTable::SlotCount + 1][TailChars] = {};
  bool CoversKinds = false;
  // Every table word starts with a letter or "_": a token that starts otherwise is
  // no table word, whatever its first byte.
  bool NamesOnly = true;

  // Indexes slots 1 to Count of Table (a count outside 0 to 580 leaves no index).
  constexpr void Build(const std::uint8_t* Table, std::int16_t TableCount);

  // The entry of a word of 1 to KeyChars characters (in any case) by its key, or
  // null when the table does not hold it.
  constexpr const TEntry* FindKey(word_index::TKey Key, std::size_t Length) const {
    for (std::uint32_t b = word_index::HashKey(Key, BucketBits);; b = (b + 1) & (BucketCount - 1)) {
      const unsigned head = Heads[b];
      if (head == 0) return nullptr;
      const TEntry& e = Entries[head];
      if (((e.Lo ^ Key.Lo) | (e.Hi ^ Key.Hi) | (e.Length ^ Length)) == 0) return &e;
    }
  }

  // The same for the key as the read makes it (ReadKeyBlock), compared as one block
  // where it was made: the probe needs no saved registers.
  const TEntry* FindKeyBlock(word_index::TKeyBlock Key, std::size_t Length) const {
#if defined(__SSE2__) && defined(__x86_64__)
    static_assert(offsetof(TEntry, Hi) == offsetof(TEntry, Lo) + 8);
    for (std::uint32_t b = word_index::HashLow(static_cast<std::uint64_t>(_mm_cvtsi128_si64(Key)), BucketBits);;
         b = (b + 1) & (BucketCount - 1)) {
      const unsigned head = Heads[b];
      if (head == 0) return nullptr;
      const TEntry& e = Entries[head];
      const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&e.Lo));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(stored, Key)) == 0xFFFF && e.Length == Length) return &e;
    }
#else
    return FindKey(Key, Length);
#endif
  }

  // The slot for a word in upper case of 1 to 25 characters, 0 when none.
  constexpr int Find(std::string_view Word) const {
    TWordKind kind{};
    return Find(Word, kind);
  }
  // The same, and the word's kind when it is found (Other when not).
  constexpr int Find(std::string_view Word, TWordKind& WordKind) const {
    WordKind = TWordKind::Other;
    // Strings, numbers and operator runs end here.
    if (!(First[static_cast<std::uint8_t>(Word[0])] & Listed)) return 0;
    const int head = FindWhole(Word);
    if (head == 0) return 0;
    WordKind = Entries[head].Kind;
    return Entries[head].Answer;
  }

 private:
  // The entry number of a word in upper case of 1 to 25 characters (0 when none): the
  // key, and for a longer word the characters past it.
  constexpr int FindWhole(std::string_view Word) const {
    const word_index::TKey key = word_index::KeyOfUpper(Word);
    const std::size_t past = Word.size() < word_index::KeyChars ? Word.size() : word_index::KeyChars;
    for (std::uint32_t b = word_index::HashKey(key, BucketBits);; b = (b + 1) & (BucketCount - 1)) {
      const int head = Heads[b];
      if (head == 0) return 0;
      const TEntry& e = Entries[head];
      if (e.Lo == key.Lo && e.Hi == key.Hi && e.Length == Word.size() &&
          Equal(Tail[head], Word.substr(past))) {
        return head;
      }
    }
  }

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
  NamesOnly = true;
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    First[c] = letter || c == '_' ? NameStart : 0;
  }
  for (int slot = 1; slot <= TableCount; ++slot) {
    const std::uint8_t* s = Table + (slot - 1) * word_index::SlotSize;
    const std::size_t len = s[0] > word_index::MaxWord ? word_index::MaxWord : s[0];
    char upper[word_index::MaxWord] = {};
    for (std::size_t i = 0; i < len; ++i) upper[i] = word_index::Upper(static_cast<char>(s[1 + i]));
    for (std::size_t i = word_index::KeyChars; i < len; ++i) Tail[slot][i - word_index::KeyChars] = upper[i];
    // The empty word is left to the search.
    if (len == 0) continue;
    const std::string_view word(upper, len);
    const auto first = static_cast<std::uint8_t>(upper[0]);
    First[first] |= Listed;
    if (!(First[first] & NameStart)) NamesOnly = false;
    if (first >= 'A' && first <= 'Z') First[first + 32] |= Listed;
    if (FindWhole(word) != 0) continue;  // the first slot with the word answers for it
    const word_index::TKey key = word_index::KeyOfUpper(word);
    std::uint32_t b = word_index::HashKey(key, BucketBits);
    while (Heads[b] != 0) b = (b + 1) & (BucketCount - 1);
    Heads[b] = static_cast<std::uint16_t>(slot);
    TEntry& e = Entries[slot];
    e = TEntry{};
    e.Lo = key.Lo;
    e.Hi = key.Hi;
    e.Answer = static_cast<std::uint16_t>(word_index::SearchSlot(Table, TableCount, word));
    e.Length = static_cast<std::uint8_t>(len);
    e.Kind = ClassifyWord(word);
    // The search lands only on a slot whose word has exactly this length.
    if (e.Answer != 0) {
      const std::uint8_t* a = Table + (e.Answer - 1) * word_index::SlotSize;
      for (std::size_t i = 0; i < a[0]; ++i) e.Spelling[i] = static_cast<char>(a[1 + i]);
    }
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
// KeywordIndex for the read of an Object Pascal text (see word_tables.cpp).
extern const TWordIndex ObjectPascalKeywordIndex;
