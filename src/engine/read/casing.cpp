// Word case rules: the dictionary lookup and the keyword and identifier re-casing modes.
#include "engine/read/char_classes.h"
#include "engine/formatter.h"
#include "engine/read/token_case.h"
#include "tables/word_index.h"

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

constexpr int SlotSize = word_index::SlotSize;
constexpr std::size_t MaxWord = word_index::MaxWord;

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
  TWordKind kind{};
  return FindUpperSlot(Upper, kind);
}

int TFormatter::FindUpperSlot(std::string_view Upper, TWordKind& Kind) const {
  // Nearly every call: the index of the last table asked about still holds and the
  // word has 1 to 25 characters (one unsigned test). Everything else out of line.
  if (Keywords == IndexedTable && KeywordCount == IndexedCount && ActiveIndex && Upper.size() - 1 < MaxWord) {
    const int slot = ActiveIndex->Find(Upper, Kind);
    if (!ActiveIndex->CoversKinds) Kind = ClassifyWord(Upper);
    return slot;
  }
  Kind = ClassifyWord(Upper);
  return FindUpperSlotSlowly(Upper);
}

int TFormatter::FindUpperSlotSlowly(std::string_view Upper) const {
  // The empty word is searched like any other; words longer than any slot are never
  // found.
  if (Upper.size() - 1 >= MaxWord || !Keywords) {
    return Upper.empty() && Keywords ? SearchSlot(Upper) : 0;
  }
  const TWordIndex* index = IndexFor(Keywords, KeywordCount);
  return index ? index->Find(Upper) : SearchSlot(Upper);
}

// The index built for the table installed now, if there is one; the answer for the
// last table asked about is kept, since the table changes only at assembler blocks.
const TWordIndex* TFormatter::IndexFor(const std::uint8_t* Table, std::int16_t Count) const {
  if (Table == IndexedTable && Count == IndexedCount) return ActiveIndex;
  const TWordIndex* found = nullptr;
  for (const TIndexedTable* entry : {&KeywordIndexed, &MnemonicIndexed}) {
    if (entry->Table == Table && entry->Index) found = entry->Count == Count ? entry->Index : nullptr;
  }
  // An Object Pascal text reads its words its own way (RecaseObjectPascalToken): the
  // built-in table's index for it leaves them there and settles the rest at once.
  if (ObjectPascal && Table == KeywordIndexed.Table) found = found == &KeywordIndex ? &ObjectPascalKeywordIndex : nullptr;
  IndexedTable = Table;
  IndexedCount = Count;
  ActiveIndex = found;
  KindIndex = found && found->CoversKinds ? found : nullptr;
  ActiveKey = ActiveIndex ? TableKey(Table, Count) : NoKey;
  KindKey = KindIndex ? TableKey(Table, Count) : NoKey;
  RunKey = found && found->NamesOnly ? TableKey(Table, Count) : NoKey;
  return found;
}

int TFormatter::SearchSlot(std::string_view Upper) const {
  return word_index::SearchSlot(Keywords, KeywordCount, Upper);
}

// A buffer that holds the built-in table (as the usual LoadKeywords and LoadMnemonics
// install it) takes the index computed with the program; any other is indexed here.
void TFormatter::IndexTable(TIndexedTable& Entry, const std::uint8_t* Table, std::int16_t Count,
                            const TWordTable& BuiltIn, const TWordIndex& BuiltInIndex) {
  IndexedTable = nullptr;
  ActiveIndex = nullptr;
  KindIndex = nullptr;
  ActiveKey = KindKey = RunKey = NoKey;
  Entry.Table = Table;
  Entry.Count = Count;
  if (Count == BuiltIn.Count && std::memcmp(Table, BuiltIn.Items, static_cast<std::size_t>(Count) * SlotSize) == 0) {
    Entry.Index = &BuiltInIndex;
    return;
  }
  if (!Entry.Built) Entry.Built = std::make_unique<TWordIndex>();
  Entry.Built->Build(Table, Count);
  Entry.Index = Entry.Built->Count < 0 ? nullptr : Entry.Built.get();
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

// The keyword of slot S as the table spells it, in a copy with TText::Slack readable
// bytes, as the writer's fixed-size copy needs (the index's words have as many).
TTokenView TFormatter::SlotWordCopy(int S) {
  static_assert(TWordIndex::SpellingReadable >= TText::Slack);
  AssignSlotWord(TokenCopy, Keywords + (S - 1) * SlotSize);
  return TTokenView(TokenCopy);
}

// Longer tokens, the empty one, tables without an index and those whose index does
// not give every word's kind (the assembler words): an upper-case copy of the whole
// token and the general look-up.
void TFormatter::RecaseTokenSlowly() {
  if (ObjectPascal && Keywords == KeywordIndexed.Table) [[unlikely]] return RecaseObjectPascalToken();
  chars::UpperInto(UpperText, RawToken);
  const char first = RawToken[0];  // an empty view has readable zeros
  const bool name = chars::IsLetter(first) || first == '_';
  if (name) UpToken = TTokenView(UpperText);
  ApplyTokenCase(FindUpperSlot(UpperText, TokenKind), nullptr, name);
}

// The other modes change the letters of a copy, not the text.
void TFormatter::RecaseTokenCopy(int Slot, bool Name) {
  TokenCopy.assign(Token.view());
  Token = TTokenView(TokenCopy);  // these modes keep the length
  if (!Name) UpToken = Token;     // the same text in another case
  ApplyCase(TokenCopy, Slot);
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
  ReportProgress();
}
