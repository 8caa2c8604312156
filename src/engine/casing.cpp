// Word case rules: the dictionary lookup and the keyword and identifier re-casing modes.
#include "engine/char_classes.h"
#include "engine/formatter.h"

#include <algorithm>
#include <cstring>
#include <iterator>

std::string UpperCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = chars::ToUpper(c);
  return r;
}

std::string LowerCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = chars::ToLower(c);
  return r;
}

namespace {

constexpr int SlotSize = 26;
constexpr std::size_t MaxWord = 25;

// Compares the upper-case forms by character code, a prefix first; `upper` is W
// already upper-cased, the slot is upper-cased as it is read.
int CompareWithSlot(std::string_view upper, const std::uint8_t* slot) {
  const std::size_t len = slot[0];
  const std::size_t n = upper.size() < len ? upper.size() : len;
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::uint8_t>(upper[i]);
    const auto b = static_cast<std::uint8_t>(chars::ToUpper(static_cast<char>(slot[1 + i])));
    if (a != b) return a < b ? -1 : 1;
  }
  if (upper.size() == len) return 0;
  return upper.size() < len ? -1 : 1;
}

// Length and three characters, multiplied independently so the products overlap.
std::uint32_t HashWord(std::string_view upper) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(upper[i])); };
  const std::size_t n = upper.size();
  const std::uint32_t h = (at(0) * 0x9E3779B1u) ^ (at(n - 1) * 0x85EBCA77u) ^ (at(n / 2) * 0x27D4EB2Fu) ^
                          (static_cast<std::uint32_t>(n) * 0xC2B2AE3Du);
  return h >> 21;
}

}  // namespace

int TFormatter::FindSlot(std::string_view W) const {
  // No slot holds more than 25 characters, so a longer word is never found.
  if (W.size() > MaxWord) return 0;
  char buf[MaxWord];
  for (std::size_t i = 0; i < W.size(); ++i) buf[i] = chars::Upper[static_cast<std::uint8_t>(W[i])];
  return FindUpperSlot(std::string_view(buf, W.size()));
}

// FindSlot for a word already in upper case.
int TFormatter::FindUpperSlot(std::string_view Upper) const {
  // One unsigned test sends the empty word (searched like any other) and words
  // longer than any slot (never found) the slow way.
  if (Upper.size() - 1 >= MaxWord || !Keywords) {
    return Upper.empty() && Keywords ? SearchSlot(Upper) : 0;
  }
  const TWordIndex* index = IndexFor(Keywords, KeywordCount);
  if (!index) return SearchSlot(Upper);
  // Strings, numbers and operator runs end here.
  if (!index->Starts[static_cast<std::uint8_t>(Upper[0])]) return 0;
  // Only a word equal to some slot can be found, and for those the index holds the
  // slot at which the search's first equal probe lands.
  for (std::uint32_t b = HashWord(Upper) & (TWordIndex::Buckets - 1); index->Heads[b] != 0;
       b = (b + 1) & (TWordIndex::Buckets - 1)) {
    const int slot = index->Heads[b];
    if (index->Length[slot] == Upper.size() && std::memcmp(index->Upper[slot], Upper.data(), Upper.size()) == 0) {
      return index->Answer[slot];
    }
  }
  return 0;
}

// The index built for the table installed now, if there is one; the answer for the
// last table asked about is kept, since the table changes only at assembler blocks.
const TFormatter::TWordIndex* TFormatter::IndexFor(const std::uint8_t* Table, std::int16_t Count) const {
  if (Table == IndexedTable && Count == IndexedCount) return ActiveIndex;
  const TWordIndex* found = nullptr;
  if (KeywordIndex && KeywordIndex->Table == Table) found = KeywordIndex.get();
  if (MnemonicIndex && MnemonicIndex->Table == Table) found = MnemonicIndex.get();
  if (found && found->Count != Count) found = nullptr;
  IndexedTable = Table;
  IndexedCount = Count;
  ActiveIndex = found;
  return found;
}

// The binary search over slots 1 to KeywordCount; it stops at the first probe that
// compares equal, which decides between words that differ only in case.
int TFormatter::SearchSlot(std::string_view Upper) const {
  int lo = 1;
  int hi = KeywordCount;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int cmp = CompareWithSlot(Upper, Keywords + (mid - 1) * SlotSize);
    if (cmp == 0) return mid;
    if (cmp < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return 0;
}

void TFormatter::BuildWordIndex(TWordIndex& Index, const std::uint8_t* Table, std::int16_t Count) {
  IndexedTable = nullptr;
  ActiveIndex = nullptr;
  Index.Table = nullptr;
  Index.Count = -1;
  if (Count < 0 || Count > 580) return;
  std::fill(std::begin(Index.Heads), std::end(Index.Heads), std::uint16_t{0});
  std::fill(std::begin(Index.Starts), std::end(Index.Starts), false);
  std::uint8_t* const savedTable = Keywords;
  const std::int16_t savedCount = KeywordCount;
  Keywords = const_cast<std::uint8_t*>(Table);
  KeywordCount = Count;
  for (int slot = 1; slot <= Count; ++slot) {
    const std::uint8_t* s = Table + (slot - 1) * SlotSize;
    const std::size_t len = s[0] > MaxWord ? MaxWord : s[0];
    char buf[MaxWord];
    for (std::size_t i = 0; i < len; ++i) buf[i] = chars::ToUpper(static_cast<char>(s[1 + i]));
    const std::string_view upper(buf, len);
    Index.Answer[slot] = static_cast<std::uint16_t>(SearchSlot(upper));
    Index.Length[slot] = static_cast<std::uint8_t>(len);
    if (len > 0) Index.Starts[static_cast<std::uint8_t>(buf[0])] = true;
    std::memcpy(Index.Upper[slot], buf, len);
    std::uint32_t b = HashWord(upper) & (TWordIndex::Buckets - 1);
    bool present = false;
    while (Index.Heads[b] != 0) {
      const int other = Index.Heads[b];
      if (Index.Length[other] == len && std::memcmp(Index.Upper[other], buf, len) == 0) {
        present = true;
        break;
      }
      b = (b + 1) & (TWordIndex::Buckets - 1);
    }
    if (!present) Index.Heads[b] = static_cast<std::uint16_t>(slot);
  }
  Keywords = savedTable;
  KeywordCount = savedCount;
  Index.Table = Table;
  Index.Count = Count;
}

bool TFormatter::FindWord(std::string& W) const {
  const int slot = FindSlot(W);
  if (slot == 0) return false;
  const std::uint8_t* s = Keywords + (slot - 1) * SlotSize;
  W.assign(reinterpret_cast<const char*>(s + 1), s[0]);
  return true;
}

namespace {

// Modes 1 to 3, which the keyword and the identifier rules share.
void ApplySharedCase(TText& W, std::uint8_t Mode) {
  if (Mode == 1) {
    for (char& c : W) c = chars::ToUpper(c);
  } else if (Mode == 2) {
    for (char& c : W) c = chars::ToLower(c);
  }
}

}  // namespace

namespace {

// W := the word of slot S as the table spells it; a slot's 25 characters are copied
// whole, fewer moves than counting them.
void AssignSlotWord(TText& W, const std::uint8_t* S) {
  if (S[0] <= MaxWord) {
    W.clear();
    std::memcpy(W.Extend(S[0]), S + 1, MaxWord);
  } else {
    W.assign(std::string_view(reinterpret_cast<const char*>(S + 1), S[0]));
  }
}

}  // namespace

void TFormatter::Recase(std::string& W) {
  TText text(W);
  ApplyCase(text, FindSlot(W));
  W.assign(text.view());
}

// The reader has the token's upper-case form at hand already. The default modes
// (keywords as the table spells them, identifiers as written) are settled here.
void TFormatter::RecaseToken() {
  const int slot = FindUpperSlot(UpToken);
  if (slot != 0 && KeywordCase == 0) {
    AssignSlotWord(Token, Keywords + (slot - 1) * SlotSize);
  } else if (slot == 0 && IdentCase == 3) {
    // Identifiers as written: nothing to change.
  } else {
    return ApplyCase(Token, slot);
  }
  Progress(1);
}

void TFormatter::ApplyCase(TText& W, int slot) {
  if (slot != 0) {
    if (KeywordCase == 0) {
      AssignSlotWord(W, Keywords + (slot - 1) * SlotSize);
    } else {
      ApplySharedCase(W, KeywordCase);
    }
  } else if (!W.empty() && chars::IsIdent(W[0])) {
    if (IdentCase == 0) {
      for (char& c : W) c = chars::ToLower(c);
      // Only one leading non-letter is passed over: «_count» gives «_Count».
      if (chars::IsLetter(W[0])) {
        W[0] = chars::ToUpper(W[0]);
      } else if (W.size() > 1) {
        W[1] = chars::ToUpper(W[1]);
      }
    } else {
      ApplySharedCase(W, IdentCase);
    }
  }
  Progress(1);
}
