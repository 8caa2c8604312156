// The read's shortest paths, inline in the reader and in the dispatcher's loops: most tokens are read, looked up and settled with no call.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/read/char_classes.h"
#include "engine/formatter.h"
#include "engine/read/token_case.h"
#include "tables/word_index.h"

static_assert(TText::Slack <= TTextStore::TailSize, "a short token's copy must stay inside the text region");

// RawToken := the bytes from From to To where they stand (the text region's tail
// keeps a fixed-size copy of a short token inside it).
[[gnu::always_inline]] inline void TFormatter::TakeRange(std::int32_t From, std::int32_t To) {
  RawToken = TTokenView(TextChars() + From, static_cast<std::size_t>(To - From));
}

// Token := RawToken, as the look-up and re-casing leave it, for a token whose first
// byte, First, the read already has.
[[gnu::always_inline]] inline void TFormatter::SettleToken(std::uint8_t First) {
  Token = RawToken;
  RecaseToken(First);
}

// A name at P (Pos): its word characters, in the one sixteen-byte block that also
// gives the look-up its key, for the names of up to fifteen characters.
[[gnu::always_inline]] inline void TFormatter::ReadName(std::int32_t P) {
  const std::uint8_t* at = Text() + P;
  const std::uint32_t ends = chars::NonNameMask16(at);
  const auto n = static_cast<std::size_t>(std::countr_zero(ends));
  // The index for the table installed now, when it gives every word's kind (KindIndex
  // is not null when its key holds); else the general way, which also finds the
  // index of a table installed since, and reads a name that goes on with "#", "$",
  // "@" or "^" («p^», «asm@@1»).
  if (ends == 0 || (chars::Classes[at[n]] & chars::Ident) || TableKey(Keywords, KeywordCount) != KindKey) [[unlikely]] {
    // Every name of an Object Pascal text comes here (its index gives no kinds): read
    // already, it needs only its look-up.
    if (ObjectPascal && ends != 0 && !(chars::Classes[at[n]] & chars::Ident)) return NextObjectPascalName(P, n);
    Pos = P;
    return NextOtherToken();
  }
  const TWordIndex* index = KindIndex;
  const char* word = reinterpret_cast<const char*>(at);
  char* upper = UpperText.data();
  const word_index::TKeyBlock key = word_index::ReadKeyBlock(word, n, upper);
  Pos = P + static_cast<std::int32_t>(n);
  RawToken = TTokenView(word, n);
  UpToken = TTokenView(upper, n);
  SettleName(index->FindKeyBlock(key, n));
}

namespace runs {

// Every byte with a space behind it, two bytes each, and the slack a fixed-size copy
// reads behind the last: a one-byte run given a space where the text has none is
// a view of its pair here, with no copy into a run text.
constexpr std::array<char, 2 * 256 + TText::Slack> MakeSpacedBytes() {
  std::array<char, 2 * 256 + TText::Slack> t{};
  for (int c = 0; c < 256; ++c) {
    t[2 * c] = static_cast<char>(c);
    t[2 * c + 1] = ' ';
  }
  return t;
}

inline constexpr std::array<char, 2 * 256 + TText::Slack> SpacedBytes = MakeSpacedBytes();

}  // namespace runs

// The run of the N bytes at P, First its first byte, Next the byte behind it,
// settled: when it is given a space, with the one that stands there, or else one added.
[[gnu::always_inline]] inline void TFormatter::SettleShortRun(std::int32_t P, std::int32_t N, bool Spaced,
                                                              std::uint8_t Next, std::uint8_t First) {
  Pos = P + N;
  if (!Spaced) {
    TakeRange(P, P + N);
  } else if (Next == ' ') {
    TakeRange(P, P + N + 1);
  } else if (N == 1) {
    RawToken = TTokenView(runs::SpacedBytes.data() + 2 * First, 2);
  } else {
    return SettleSpacedRun(P, N, First);
  }
  SettleToken(First);
}

// Most runs are one character: settled here, inline, when the next character ends the
// run or the one character is given a space («, », «(», «:»), with no call;
// the rest, and a ")" in an object type (it looks ahead), by the whole run's read.
// P is where the run starts, C its first byte: Pos moves there or past the run.
[[gnu::always_inline]] inline void TFormatter::NextOperatorRun(std::int32_t P, std::uint8_t C) {
  const std::uint8_t next = Text()[P + 1];
  const std::uint8_t first = chars::RunFirst[C];
  // Not 0: the run is this one byte; with a bit of NextSpaced, it is given a space.
  // (A "(" here opens no comment: that start is no run.)
  const std::uint8_t alone = first & chars::RunNext[next];
  if (alone == 0) return NextTwoByteRun(P, C, first, next);
  if (first & (chars::OpensParen | chars::ClosesParen)) {
    if (first & chars::OpensParen) {
      InParens = 1;
      ++ParenDepth;
    } else {
      if (InObject) {
        Pos = P;
        return NextOperatorRunSlowly();
      }
      InParens = 0;
      InParamList = 0;
      if (ParenDepth > 0) --ParenDepth;
    }
  }
  SettleShortRun(P, 1, alone & chars::NextSpaced, next, C);
}

// A run that goes on past its first byte: the two-byte runs of bytes that need no
// closer look («:=», «<>», «..», «^.») are settled as the one-byte runs; the rest by
// the whole run's read.
// C and C2 are its first two bytes, First what chars::RunFirst tells of C.
[[gnu::always_inline]] inline void TFormatter::NextTwoByteRun(std::int32_t P, std::uint8_t C, std::uint8_t First,
                                                              std::uint8_t C2) {
  const std::uint8_t second = chars::RunFirst[C2];
  const std::uint8_t next = Text()[P + 2];
  const std::uint8_t alone = second & chars::RunNext[next];
  constexpr std::uint8_t Parens = chars::OpensParen | chars::ClosesParen;
  if (First == 0 || ((First | second) & Parens) || alone == 0) {
    Pos = P;
    return NextOperatorRunSlowly();
  }
  SettleShortRun(P, 2, alone & chars::NextSpaced, next, C);
}

// RawToken := the word characters from Start to End, and Pos := End; whether the word
// may read on past them.
[[gnu::always_inline]] inline bool TFormatter::ReadWordChars(std::int32_t Start, std::int32_t End) {
  Pos = End;
  TakeRange(Start, End);
  const char first = At(Start);
  if (chars::Classes[static_cast<std::uint8_t>(first)] & chars::NameStart) [[likely]] return false;
  // A number reads on only where a sign follows an "E"; of the other words only a
  // run of codes («^M», «#13») that ends in "^" may (a lone one takes a bracket), or
  // in "#" (Free Pascal's octal and binary codes: «#&14», «#%1010»).
  return chars::IsDigit(first) ? (At(Pos - 1) | 0x20) == 'e' && (At(Pos) == '+' || At(Pos) == '-')
                        : (first == '#' || first == '^') && (At(Pos - 1) == '^' || At(Pos - 1) == '#');
}

// A word that starts no name (a number, a code, «$FF»): read and settled, reading on
// out of line. More than a third are one character («0», «1»): the byte behind it
// tells, with no scan for the end. P is where it starts.
[[gnu::always_inline]] inline void TFormatter::NextWord(std::int32_t P) {
  std::int32_t end = P + 1;
  if (chars::IsIdent(At(end))) {
    const std::uint32_t ends = chars::NonIdentMask16(Text() + P);
    if (ends == 0) [[unlikely]] {  // sixteen word characters or more
      Pos = P;
      return NextOtherToken();
    }
    end = P + std::countr_zero(ends);
  }
  if (ReadWordChars(P, end)) [[unlikely]] return NextWordReadingOn(P);
  Token = RawToken;
  RecaseNonName();
}

// A literal whose closing quote stands within the next fifteen bytes is settled by
// one sixteen-byte look (the bytes after the text are no quotes), the others by the
// whole read.
[[gnu::always_inline]] inline void TFormatter::NextQuoted(std::int32_t P) {
  const std::uint32_t quotes = chars::ByteMask16(Text() + P + 1, '\'');
  if (quotes == 0) {
    Pos = P;
    return NextOtherToken();
  }
  Pos = P + 2 + std::countr_zero(quotes);
  TakeRange(P, Pos);
  SettleToken('\'');
}

// The token at P, whose first byte is C, by the most frequent kinds first, each by its
// own path, which calls nothing that returns: short names, the operator runs, «;»; the
// rest by the whole read. Pos moves to P here (a name's or a run's read moves it past
// the token).
[[gnu::always_inline]] inline void TFormatter::NextTokenAt(std::int32_t P, std::uint8_t C) {
  if (chars::Classes[C] & chars::NameStart) [[likely]] return ReadName(P);
  const chars::TStart start = chars::Starts[C];
  if (start == chars::TStart::Operator || (start == chars::TStart::Paren && Text()[P + 1] != '*')) {
    return NextOperatorRun(P, C);
  }
  if (start == chars::TStart::Semicolon) {
    TakeRange(P, P + 1);
    Pos = P + 1;
    return SettleToken(';');
  }
  if (start == chars::TStart::Word) return NextWord(P);
  if (start == chars::TStart::Quote) return NextQuoted(P);
  if (start == chars::TStart::Sigil) return NextSigilToken(P);
  Pos = P;
  NextOtherToken();
}

// NextToken. A read keeps its shortest paths free of calls that return (the rest are
// jumps to out-of-line parts), so it saves and restores no registers: a name that
// follows no blank or one space, the most frequent token, is read, looked up and
// settled here. Inline in the dispatcher's loops, whose next step then finds the
// token where the read left it, with no call and no return. (OpenToken is cleared
// with LineBreakBefore, on each path.)
[[gnu::always_inline]] inline void TFormatter::ReadNextToken() {
  PrevRaw = RawToken;
  InParamList |= InParens;
  const std::uint8_t* text = Text();
  const std::int32_t p = Pos + (text[Pos] == ' ');
  const std::uint8_t c = text[p];
  if (chars::Classes[c] & chars::Skippable) return NextTokenAfterBlanks(p, c);
  OpenToken = 0;
  LineBreakBefore = 0;
  NextTokenAt(p, c);
}

// The position of the first C (no 0 byte) at or after P, or Size when there is none:
// sixteen bytes a step, inline, since most comments and literals end within a few
// (a library search spends more on its call; the bytes after the text are 0, and
// the text region's tail keeps the last step's read inside it).
[[gnu::always_inline]] inline std::int32_t TFormatter::FindChar(std::int32_t P, char C) const {
  for (; P < Size; P += 16) {
    if (const std::uint32_t hits = chars::ByteMask16(Text() + P, C)) return P + std::countr_zero(hits);
  }
  return Size;
}

// The most frequent gap: a line end (LF or CR LF) and an indentation of fewer than
// sixteen spaces, then a token: its length, by one look at the spaces, or 0 when the
// gap at P is another (past the text: the bytes there are 0).
[[gnu::always_inline]] inline std::int32_t TFormatter::LineEndGap(std::int32_t P) const {
  const std::uint8_t* at = Text() + P;
  const int lineEnd = at[0] == '\n' ? 1 : at[0] == '\r' && at[1] == '\n' ? 2 : 0;
  if (lineEnd == 0) return 0;
  const int spaces = std::countr_one(chars::ByteMask16(at + lineEnd, ' '));
  if (spaces == 16 || (chars::Classes[at[lineEnd + spaces]] & chars::Skippable)) return 0;
  return lineEnd + spaces;
}

// Whether a token begins at At, past the blanks that follow a token: none, one space,
// or a line end and an indentation (else: not known here).
[[gnu::always_inline]] inline bool TFormatter::TokenBeginsAfter(const std::uint8_t* At) const {
  if (*At == ' ') return chars::BeginsToken[At[1]];
  const std::int32_t gap = LineEndGap(static_cast<std::int32_t>(At - Text()));
  return gap != 0 && chars::BeginsToken[At[gap]];
}

// Whether a THEN branch goes on past the current token (1) or ends there (0), where a
// look at the next few bytes tells; else -1, and NextEndsThenBranch decides. The next
// token must stand right behind it, one space on, or at the start of the next line; it
// ends the branch when it is a ";" outside parentheses or one of the words; it goes on
// when it is neither and another token follows it closely (so it is not the text's
// last): a byte that no token before it holds, or one past a blank.
[[gnu::always_inline]] inline int TFormatter::ThenBranchGoesOnAtOnce() const {
  const std::uint8_t* text = Text();
  std::int32_t p = Pos + (text[Pos] == ' ');
  std::uint8_t c = text[p];
  if ((chars::Classes[c] & chars::Skippable) && !(c == '(' && text[p + 1] != '*') && !(c == '/' && text[p + 1] != '/')) {
    const std::int32_t gap = LineEndGap(Pos);
    if (gap == 0) return -1;
    p = Pos + gap;
    c = text[p];
  }
  const std::uint8_t k = chars::Classes[c];
  if (k & chars::Ident) {
    // A word: codes («#13^»), and numbers before a sign, may read on.
    if (chars::BranchEndFirsts[c] && chars::EndsThenBranchAt(text + p, ObjectPascal)) return 0;
    if (c == '#' || c == '^') return -1;
    const std::uint8_t* after = text + p + chars::IdentRun(text + p);
    if (chars::IsDigit(static_cast<char>(c)) && (*after == '+' || *after == '-')) return -1;
    return chars::BeginsToken[*after] || TokenBeginsAfter(after) ? 1 : -1;
  }
  if (c == ';') return InParens ? -1 : 0;
  if (c == '\'') {
    const std::uint8_t* after = text + FindChar(p + 1, '\'') + 1;
    return after <= text + Size && (chars::BeginsToken[*after] || TokenBeginsAfter(after)) ? 1 : -1;
  }
  if (chars::BranchEndFirsts[c] || (k & chars::Skippable && c != '(' && c != '/')) return -1;
  // An operator run: it holds no blank, no word character, no quote and no ";".
  const std::uint8_t* after = text + p + 1;
  for (int i = 0; i < 4 && !(chars::RunBytes[*after] & (chars::RunStop | chars::RunLook)); ++i) ++after;
  return chars::StartsAfterRun[*after] || TokenBeginsAfter(after) ? 1 : -1;
}
