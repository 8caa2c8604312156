// The read's dictionary look-up and re-casing, inline in the reader: it runs for every token.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/formatter.h"
#include "tables/word_index.h"

// The index that answers for the table installed now, or null when the search must.
inline const TWordIndex* TFormatter::CurrentIndex() const {
  if (Keywords == IndexedTable && KeywordCount == IndexedCount) [[likely]] return ActiveIndex;
  return Keywords ? IndexFor(Keywords, KeywordCount) : nullptr;
}

// Token := the token in the case the rules give it, for slot S (0: no keyword) whose
// word is at Spelling in the index (null: copied from the table), and UpToken :=
// Token for a token that is no name. The default modes (keywords as the table spells
// them, identifiers as written) are settled here; the progress report comes last, so
// nothing waits on its call.
inline void TFormatter::ApplyTokenCase(int S, const char* Spelling, bool Name) {
  if (S != 0 && KeywordCase == 0) {
    Token = Spelling != nullptr ? TTokenView(Spelling, RawToken.size()) : SlotWordCopy(S);
  } else if (S != 0 || IdentCase != 3) {
    return RecaseTokenCopy(S, Name);
  }
  if (!Name) UpToken = Token;
  ReportProgress();
}

// The tokens RecaseToken does not settle at once. Only a token that starts with a
// letter or "_" gets an upper-case copy: the other tokens are
// only ever compared with texts that have no letters («;», «:») or start with one
// («END»), or tested by their first two characters, which upper-casing leaves as they
// are; UpToken shows them as Token does.
[[gnu::noinline]] inline void TFormatter::RecaseListedToken() {
  const TWordIndex* Index = CurrentIndex();
  const std::size_t n = RawToken.size();
  if (Index == nullptr || !Index->CoversKinds || n - 1 >= word_index::KeyChars) [[unlikely]] {
    return RecaseTokenSlowly();
  }
  const std::uint8_t first = Index->First[static_cast<std::uint8_t>(RawToken[0])];
  int slot = 0;
  const char* spelling = nullptr;
  TokenKind = TWordKind::Other;
  if (first != 0) {
    // One key, made from the bytes where they stand (the text region's tail and a
    // run text's slack have the sixteen bytes), is the upper-case copy and probes
    // the index once.
    const word_index::TKey key = word_index::ReadKey(RawToken.data(), n, UpperText.data());
    if (first & TWordIndex::NameStart) UpToken = TTokenView(UpperText.data(), n);
    if (first & TWordIndex::Listed) {
      if (const TWordIndex::TEntry* found = Index->FindKey(key, n)) {
        slot = found->Answer;
        spelling = found->Spelling;
        TokenKind = found->Kind;
      }
    }
  }
  ApplyTokenCase(slot, spelling, first & TWordIndex::NameStart);
}

// The read's look-up and re-casing: UpToken, TokenKind and the Token to write. Most
// tokens need none and are settled at once: operator runs, numbers and strings start
// with no letter and with no character a table word starts with, and identifiers are
// written as they are. (The empty token at the end of the text is one of them: the
// search could land only on an empty slot, whose word is as empty.) The rest is out
// of line, so the settled tokens' paths call nothing that returns.
inline void TFormatter::RecaseToken() { RecaseByFirst(static_cast<std::uint8_t>(RawToken[0])); }

// The same, First the token's first byte (the empty token's: 0).
inline void TFormatter::RecaseByFirst(std::uint8_t First) {
  // ActiveIndex is not null when its key holds.
  if (TableKey(Keywords, KeywordCount) == ActiveKey && ActiveIndex->First[First] == 0 && IdentCase == 3) [[likely]] {
    return SettleUnlisted();
  }
  RecaseListedToken();
}

// The same for a token that starts with no word character (an operator run, «;», a
// literal), First its first byte: while the table holds only words that start names,
// no table word starts so, and the identifier modes change only tokens that start
// with a word character, so the token needs nothing.
inline void TFormatter::RecaseToken(std::uint8_t First) {
  if (TableKey(Keywords, KeywordCount) == RunKey) [[likely]] return SettleUnlisted();
  RecaseByFirst(First);
}

// The same for a word that starts no name (a number, a code, «$FF»): while the table
// holds only words that start names, no table word starts so, and only the identifier
// modes may change it.
inline void TFormatter::RecaseNonName() {
  if (TableKey(Keywords, KeywordCount) == RunKey && IdentCase == 3) [[likely]] return SettleUnlisted();
  RecaseToken();
}

// A token no table word and no mode changes: written and compared as it is.
inline void TFormatter::SettleUnlisted() {
  TokenKind = TWordKind::Other;
  UpToken = Token;
  ReportProgress();
}

// Token, TokenKind and the progress report for a name of 1 to 16 characters whose
// RawToken, UpToken and index entry (null: none) the read has found.
inline void TFormatter::SettleName(const TWordIndex::TEntry* Found) {
  if (Found == nullptr) [[likely]] {
    Token = RawToken;
    TokenKind = TWordKind::Other;
    return ApplyTokenCase(0, nullptr, true);
  }
  TokenKind = Found->Kind;
  // A keyword written as the table spells it, the default: its entry's spelling
  // stands for Token at once (ApplyTokenCase would give the same).
  if (Found->Answer != 0 && KeywordCase == 0) [[likely]] {
    Token = TTokenView(Found->Spelling, RawToken.size());
    return ReportProgress();
  }
  Token = RawToken;
  ApplyTokenCase(Found->Answer, Found->Spelling, true);
}
