// The token reader: cuts the text into tokens, drops comments (or records them to be kept), keeps directives, appends operator spacing.
#include "engine/formatter.h"

#include "engine/read/char_classes.h"
#include "engine/read/nested_comments.h"
#include "engine/read/next_token.h"
#include "engine/read/token_case.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

using namespace std::string_view_literals;
using chars::IsBlank;
using chars::IsDigit;
using chars::IsIdent;
using chars::IsTight;

// P at most Size: the 0 byte after the text ends the run (the text region's tail
// keeps the sixteen-byte reads inside it).
[[gnu::always_inline]] inline std::int32_t TFormatter::SkipIdentChars(std::int32_t P) const {
  return P + static_cast<std::int32_t>(chars::IdentRun(Text() + P));
}

// Most comments are short: their end is looked for in the sixteen bytes after the
// opening first (the bytes after the text are no '}', '*' or ')'), with no call. Read
// as Turbo Pascal reads them: the callers send a text whose comments nest elsewhere.
[[gnu::always_inline]] inline std::int32_t TFormatter::CommentEnd(std::int32_t P) const {
  const char c = At(P);
  if (c == '{' && At(P + 1) != '$') {
    // A brace comment ends at the first closing brace; comments do not nest.
    if (const std::uint32_t closes = chars::ByteMask16(Text() + P + 1, '}')) return P + 2 + std::countr_zero(closes);
    return std::min(Size, FindChar(P + 17, '}') + 1);
  }
  if (c == '(' && At(P + 1) == '*' && At(P + 2) != '$') {
    // Bit i: a "*)" at P + 2 + i.
    const std::uint32_t closes = chars::ByteMask16(Text() + P + 2, '*') & chars::ByteMask16(Text() + P + 3, ')');
    if (closes != 0) return P + 4 + std::countr_zero(closes);
    P += 18;
    for (;;) {
      P = FindChar(P, '*');
      if (P >= Size) return Size;
      if (At(P + 1) == ')') return P + 2;
      ++P;
    }
  }
  if (c == '/' && At(P + 1) == '/') return LineCommentEnd(P + 2);
  return P;
}

// A "//" comment runs up to its line end, which stays behind it (or to the end of
// the text).
std::int32_t TFormatter::LineCommentEnd(std::int32_t P) const {
  for (; P < Size; P += 16) {
    if (const std::uint32_t hits = chars::ByteMask16(Text() + P, '\n') | chars::ByteMask16(Text() + P, '\r')) {
      return std::min(Size, P + static_cast<std::int32_t>(std::countr_zero(hits)));
    }
  }
  return Size;
}

// The same for any text, nested comments included.
std::int32_t TFormatter::CommentEndAt(std::int32_t P) const {
  if (NestedComments && At(P) != '/' && OpensComment(P)) [[unlikely]] return NestedCommentEnd(P);
  return CommentEnd(P);
}

// The end of the comment or directive at P, its levels nested (the end of the text
// when it has no closer). Most hold no opener of their kind before their closer: that
// is settled in the sixteen bytes after the opening, as CommentEnd settles its own.
[[gnu::noinline]] std::int32_t TFormatter::NestedCommentEnd(std::int32_t P) const {
  const std::uint8_t* const at = Text() + P;
  if (*at == '{') {
    const std::uint32_t closes = chars::ByteMask16(at + 1, '}');
    if (closes != 0 && (chars::ByteMask16(at + 1, '{') & ((closes & (0u - closes)) - 1)) == 0) {
      return P + 2 + std::countr_zero(closes);
    }
  } else {
    // Bit i: a "*)", or a "(*" that is no «(*)», at P + 2 + i.
    const std::uint32_t stars = chars::ByteMask16(at + 3, '*');
    const std::uint32_t closes = chars::ByteMask16(at + 2, '*') & chars::ByteMask16(at + 3, ')');
    const std::uint32_t opens = chars::ByteMask16(at + 2, '(') & stars & ~chars::ByteMask16(at + 4, ')');
    if (closes != 0 && (opens & ((closes & (0u - closes)) - 1)) == 0) return P + 4 + std::countr_zero(closes);
  }
  const std::size_t end = nested_comments::End(TextView(), static_cast<std::size_t>(P));
  return end == std::string_view::npos ? Size : static_cast<std::int32_t>(end);
}

std::int32_t TFormatter::DirectiveEnd(std::int32_t P) const {
  if (NestedComments) return NestedCommentEnd(P);
  const std::size_t end = nested_comments::ClosedEnd(TextView(), static_cast<std::size_t>(P), false);
  return end == std::string_view::npos ? Size : static_cast<std::int32_t>(end);
}

bool TFormatter::CommentClosed(std::int32_t P, std::int32_t End) const {
  if (At(P) == '/') return true;
  if (NestedComments) [[unlikely]] {
    return nested_comments::End(TextView(), static_cast<std::size_t>(P)) != std::string_view::npos;
  }
  return At(P) == '{' ? End - P >= 2 && At(End - 1) == '}' : End - P >= 4 && At(End - 2) == '*' && At(End - 1) == ')';
}

// Most tokens follow no blank or one space: those are settled here, without the call
// (nothing to cache: the answer is found in fewer steps than the cache is tested), by
// one test either way: which of the two it is, the processor cannot foresee.
[[gnu::always_inline]] inline std::int32_t TFormatter::SkipBlanksAndComments(std::int32_t P,
                                                                             std::uint8_t* SawLineEnd) {
  const std::uint8_t* text = Text();
  const std::int32_t afterSpace = P + (text[P] == ' ');
  if (!(chars::Classes[text[afterSpace]] & chars::Skippable)) return afterSpace;
  return SkipBlanksAndCommentsCached(P, SawLineEnd);
}

// The skip past the first space, remembered for the read after a look-ahead.
[[gnu::always_inline]] inline std::int32_t TFormatter::SkipBlanksAndCommentsCached(std::int32_t P,
                                                                                   std::uint8_t* SawLineEnd) {
  if (P != SkipFrom || Size != SkipSize) {
    SkipFrom = P;
    SkipSize = Size;
    SkipSawLineEnd = 0;
    SkipTo = SkipBlanksAndCommentsOnce(P, SkipSawLineEnd);
  }
  if (SawLineEnd && SkipSawLineEnd) *SawLineEnd = 1;
  return SkipTo;
}

// Whether an ordinary comment opens at P (where CommentEnd passes it).
[[gnu::always_inline]] inline bool TFormatter::OpensComment(std::int32_t P) const {
  const char c = At(P);
  if (!(chars::Classes[static_cast<std::uint8_t>(c)] & chars::MayOpenComment)) return false;
  if (c == '/') return At(P + 1) == '/';
  return c == '{' ? At(P + 1) != '$' : At(P + 1) == '*' && At(P + 2) != '$';
}

// Inline in the skip's few callers (the read's shortest paths do not come here). Its
// usual case, fewer than sixteen blanks and no comment behind them, calls nothing.
[[gnu::always_inline]] inline std::int32_t TFormatter::SkipBlanksAndCommentsOnce(std::int32_t P, std::uint8_t& SawLineEnd) {
  if (P >= Size) return P;
  if (const std::int32_t gap = LineEndGap(P)) {
    SawLineEnd = 1;
    return P + gap;
  }
  std::uint32_t lineEnds = 0;
  const std::uint32_t ends = chars::NonBlankMask16(Text() + P, lineEnds);
  // The 0 byte after the text is no blank and opens no comment.
  const std::int32_t end = P + std::countr_zero(ends);
  if (ends == 0 || OpensComment(end)) [[unlikely]] return SkipBlanksAndCommentsSlowly(P, SawLineEnd);
  // The line ends below the first non-blank: the bits up to it (it is none).
  if (lineEnds & (ends ^ (ends - 1))) SawLineEnd = 1;
  return end;
}

template <bool Nested>
[[gnu::always_inline]] inline std::int32_t TFormatter::SkipCommentsSlowly(std::int32_t P, std::uint8_t& SawLineEnd) {
  const std::uint8_t* text = Text();
  bool lineEnd = false;  // a CR or LF among the blanks passed over
  for (;;) {
    P += static_cast<std::int32_t>(chars::BlankRun(text + P, lineEnd));
    if (P >= Size) break;
    if (!(chars::Classes[text[P]] & chars::MayOpenComment)) break;
    const std::int32_t end = Nested ? CommentEndAt(P) : CommentEnd(P);
    if (end == P) break;
    // SkipFrom is where this skip began.
    if (KeepComments) [[unlikely]] return SkipKeepingComments(SkipFrom, SawLineEnd);
    P = end;
  }
  if (lineEnd) SawLineEnd = 1;
  return P;
}

[[gnu::noinline]] std::int32_t TFormatter::SkipBlanksAndCommentsSlowly(std::int32_t P, std::uint8_t& SawLineEnd) {
  // One test a skip, none a comment, for a Turbo Pascal text, whose path saves no
  // more registers than before.
  if (NestedComments) [[unlikely]] return SkipNestedCommentsSlowly(P, SawLineEnd);
  return SkipCommentsSlowly<false>(P, SawLineEnd);
}

[[gnu::noinline]] std::int32_t TFormatter::SkipNestedCommentsSlowly(std::int32_t P, std::uint8_t& SawLineEnd) {
  return SkipCommentsSlowly<true>(P, SawLineEnd);
}

namespace {

// Whether the byte C of an operator run is given a space when Next follows it.
bool GetsSpace(std::uint8_t C, std::uint8_t Next) { return (chars::RunSpacing[C] & chars::RunNext[Next]) != 0; }

}  // namespace

bool TFormatter::StopsOperatorRun(std::int32_t P) {
  if (P >= Size) return true;
  const char c = At(P);
  return chars::EndsRun(c) || (c == '(' && At(P + 1) == '*') || (InAsmBlock && c == '"') || EndsRunAt(c, P);
}

// "//" (a comment), and "%" or "&" that begin a word, end an operator run where
// they stand.
bool TFormatter::EndsRunAt(char C, std::int32_t P) const {
  if (C == '/') return At(P + 1) == '/';
  return (C == '%' || C == '&') && SigilStartsWord(P);
}

// "%" or "&" at P begins a word (a binary or octal number, an escaped name) before a
// letter, digit or "_". Before "#", "$", "@" or "^" it stays an operator as always:
// "&#13'x'" is "&" and one string, never a word that parts the string.
bool TFormatter::SigilStartsWord(std::int32_t P) const { return chars::IsNameChar(At(P + 1)); }

// What every read does first: the shifts and the flags of the token before.
[[gnu::always_inline]] inline void TFormatter::StartRead() {
  PrevRaw = RawToken;
  InParamList |= InParens;
  OpenToken = 0;
}

// The part of a read that a look-ahead repeats: RawToken, Pos and the flags.
[[gnu::always_inline]] inline void TFormatter::ReadRawToken() {
  StartRead();
  std::uint8_t lineEnd = 0;
  Pos = SkipBlanksAndComments(Pos, &lineEnd);
  LineBreakBefore = lineEnd;
  ReadRawTokenAtPos();
}

// RawToken from Pos on, past the blanks.
[[gnu::always_inline]] inline void TFormatter::ReadRawTokenAtPos() {
  if (AtEnd()) [[unlikely]] {
    RawToken.clear();
    return;
  }
  const char c = At(Pos);
  // Words first: the most frequent tokens, told by one test.
  if (IsIdent(c)) [[likely]] return ReadWord();
  // Then the operator runs; the other starts by the most frequent first (tests the
  // processor foresees better than one jump to any of six places).
  using chars::TStart;
  const TStart start = chars::Starts[static_cast<std::uint8_t>(c)];
  if (start != TStart::Operator) {
    if (start == TStart::Semicolon) {
      TakeRange(Pos, Pos + 1);
      ++Pos;
      return;
    }
    if (start == TStart::Quote || (start == TStart::DoubleQuote && InAsmBlock)) return ReadQuoted(c);
    // Only a directive: the skip passed every other brace comment.
    if (start == TStart::Brace) return NestedComments ? ReadNestedDirective() : ReadDirective(false);
    if (start == TStart::Paren && At(Pos + 1) == '*') return NestedComments ? ReadNestedDirective() : ReadDirective(true);
    if (start == TStart::Sigil && SigilStartsWord(Pos)) return ReadSigilWord();
    if (start == TStart::Nul && FinalDot >= 0 && Pos + 2 >= Size) return ReadPastFinalEnd();
  }
  ReadOperatorRun();
}

// The read for the handlers; the dispatcher's loops have it inline.
void TFormatter::NextToken() { ReadNextToken(); }

// The read past more blanks or a comment: the skip, then the same paths. P and C
// are where the shortest path stopped: a "(" that opens no comment there (most
// stand right behind a name or one space) needs no skip. Nor does the most frequent
// gap, a line end and an indentation, look at the skip a look-ahead left (it is
// found in fewer steps than that is tested, and the same): so this path calls
// nothing that returns.
[[gnu::noinline]] void TFormatter::NextTokenAfterBlanks(std::int32_t P, std::uint8_t C) {
  if (C == '(' && Text()[P + 1] != '*') {
    OpenToken = 0;
    LineBreakBefore = 0;
    return NextOperatorRun(P, C);
  }
  if (const std::int32_t gap = LineEndGap(Pos)) [[likely]] {
    const std::int32_t p = Pos + gap;
    OpenToken = 0;
    LineBreakBefore = 1;
    return NextTokenAt(p, Text()[p]);
  }
  NextTokenAfterSkip();
}

// Any other gap: the whole skip, remembered for the read after a look-ahead.
[[gnu::noinline]] void TFormatter::NextTokenAfterSkip() {
  std::uint8_t lineEnd = 0;
  const std::int32_t p = SkipBlanksAndCommentsCached(Pos, &lineEnd);
  // Only a gap with a line end may hold an empty line (engine/blank_lines.cpp).
  if (lineEnd && KeepBlankLines) [[unlikely]] return NextTokenAfterLineEnds(p);
  OpenToken = 0;
  LineBreakBefore = lineEnd;
  NextTokenAt(p, Text()[p]);
}

// A short run given a space that the text does not have behind it, and longer than
// one byte (SettleShortRun has the rest).
[[gnu::noinline]] void TFormatter::SettleSpacedRun(std::int32_t P, std::int32_t N, std::uint8_t First) {
  TakeRange(P, P + N);
  EndShortRun();
  SettleToken(First);
}

[[gnu::noinline]] void TFormatter::NextOperatorRunSlowly() {
  ReadOperatorRun();
  SettleToken();
}

[[gnu::noinline]] void TFormatter::NextOtherToken() {
  ReadRawTokenAtPos();
  SettleToken();
}

// Token := RawToken, as the look-up and re-casing leave it.
[[gnu::always_inline]] inline void TFormatter::SettleToken() {
  Token = RawToken;
  RecaseToken();
}

// "%" or "&" and the word characters behind it, one word: «%1010», «&17», «&begin».
void TFormatter::ReadSigilWord() {
  const std::int32_t start = Pos;
  Pos = SkipIdentChars(Pos + 1);
  TakeRange(start, Pos);
}

// The same, and settled as it stands: an escaped word is no keyword, and no mode
// re-cases it.
[[gnu::noinline]] void TFormatter::NextSigilToken(std::int32_t P) {
  Pos = P;
  if (!SigilStartsWord(P)) return NextOtherToken();
  ReadSigilWord();
  Token = RawToken;
  SettleUnlisted();
}

void TFormatter::ReadQuoted(char Quote) {
  // Through the next quote; a doubled quote ends the literal and its second quote
  // opens the next one. Unterminated, it runs to the end of the text.
  const std::int32_t start = Pos;
  const std::int32_t close = FindChar(Pos + 1, Quote);
  if (close >= Size) OpenToken = 1;
  Pos = std::min(Size, close + 1);
  TakeRange(start, Pos);
}

namespace {

// A run of character codes («^M», «^^», «#13», «#$0D») with one "^" left over at its end.
bool EndsInLoneCaret(std::string_view Word) {
  std::size_t i = 0;
  while (i < Word.size()) {
    if (Word[i] == '^') {
      if (i + 1 == Word.size()) return true;
      i += 2;
    } else if (Word[i] == '#') {
      std::size_t j = i + 1;
      const bool hex = j < Word.size() && Word[j] == '$';
      if (hex) ++j;
      const std::size_t digits = j;
      while (j < Word.size() && (hex ? chars::IsHexDigit(Word[j]) : IsDigit(Word[j]))) ++j;
      if (j == digits) return false;
      i = j;
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

// Inline in the read: a word costs the scan and the view. Digits, "^" and "#" begin
// the words that may read on.
[[gnu::always_inline]] inline void TFormatter::ReadWord() {
  const std::int32_t start = Pos;
  if (ReadWordChars(start, SkipIdentChars(start))) ReadWordOn(start);
  if (RawToken.size() > 3 && !chars::IsNameChar(RawToken[3])) CutAsmWord(start);
}

// The word ASM ends where its letters do: «asm@@1:» and «asm^"r"» begin a block (the
// other words keep "#", "$", "@" and "^" as word characters: «p^», «x@»).
void TFormatter::CutAsmWord(std::int32_t Start) {
  if ((RawToken[0] | 0x20) != 'a' || (RawToken[1] | 0x20) != 's' || (RawToken[2] | 0x20) != 'm') return;
  Pos = Start + 3;
  TakeRange(Start, Pos);
}

[[gnu::noinline]] void TFormatter::NextWordReadingOn(std::int32_t Start) {
  ReadWordOn(Start);
  Token = RawToken;
  RecaseNonName();
}

// A number keeps the signed exponent: «1.5e-3» reads «5e-3» as one word. A code's
// number may be octal or binary («#&14», «#%1010»). «^[», «^\»,
// «^]» and «^)» are control characters, not a dereference followed by a bracket, also
// as the last of a run of codes («^M^[», «^^^[», «#13^[», «ord(^)»).
void TFormatter::ReadWordOn(std::int32_t Start) {
  const char first = At(Start);
  if (IsDigit(first)) {
    for (;;) {
      const char last = At(Pos - 1);
      const char sign = At(Pos);
      if (!((last == 'E' || last == 'e') && (sign == '+' || sign == '-') && IsDigit(At(Pos + 1)))) break;
      Pos = SkipIdentChars(Pos + 1);
    }
    TakeRange(Start, Pos);
    return;
  }
  // «#&14», «#%1010»: the number of a code read on, as often as the run goes on.
  while (At(Pos - 1) == '#' && (At(Pos) == '&' || At(Pos) == '%') && IsDigit(At(Pos + 1))) {
    Pos = SkipIdentChars(Pos + 1);
    TakeRange(Start, Pos);
  }
  if (EndsInLoneCaret(RawToken.view())) {
    const char next = At(Pos);
    if ((next == '[' || next == '\\' || next == ']' || next == ')') && !PrevRawEndsOperand()) {
      ++Pos;
      TakeRange(Start, Pos);
    }
  }
}

namespace {

// Reserved words after which an expression operand follows: a caret there begins a
// control character («for c := ^A to ^[ do»), never a dereference.
bool IsOperandWord(std::string_view Word) {
  static constexpr std::string_view Words[] = {"AND", "CASE", "DIV", "DOWNTO", "IF", "IN",
                                               "MOD", "NOT", "OF", "OR", "SHL", "SHR",
                                               "TO", "UNTIL", "WHILE", "XOR"};
  if (Word.size() > 6) return false;
  char upper[6];
  for (std::size_t i = 0; i < Word.size(); ++i) upper[i] = chars::ToUpper(Word[i]);
  const std::string_view u(upper, Word.size());
  for (std::string_view w : Words) {
    if (u == w) return true;
  }
  return false;
}

}  // namespace

// Whether PrevRaw ends like an operand (a name, a number, ")", "]" or "^"), after
// which a "^" dereferences a pointer.
bool TFormatter::PrevRawEndsOperand() const {
  std::size_t end = PrevRaw.size();
  while (end > 0 && (PrevRaw[end - 1] == ' ' || PrevRaw[end - 1] == '\r' || PrevRaw[end - 1] == '\n')) --end;
  if (end == 0) return false;
  const char c = PrevRaw[end - 1];
  if (c == ')' || c == ']' || c == '^') return true;
  if (!chars::IsLetter(c) && !IsDigit(c) && c != '_') return false;
  std::size_t start = end;
  while (start > 0 && IsIdent(PrevRaw[start - 1])) --start;
  return !IsOperandWord(PrevRaw.view().substr(start, end - start));
}

void TFormatter::ReadDirective(bool Paren) {
  // From "{$" through the first "}", or from "(*$" through the first "*)"; in a text
  // whose comments nest, through the closer of its outermost level (ReadNestedDirective).
  const std::int32_t start = Pos;
  bool closed = false;
  do {
    ++Pos;
    closed = Paren ? (Pos - start >= 2 && At(Pos - 2) == '*' && At(Pos - 1) == ')') : At(Pos - 1) == '}';
  } while (Pos < Size && !closed);
  if (!closed) OpenToken = 1;
  TakeRange(start, Pos);
}

[[gnu::noinline]] void TFormatter::ReadNestedDirective() {
  const std::int32_t start = Pos;
  const std::size_t end = nested_comments::End(TextView(), static_cast<std::size_t>(start));
  if (end == std::string_view::npos) OpenToken = 1;
  Pos = end == std::string_view::npos ? Size : static_cast<std::int32_t>(end);
  TakeRange(start, Pos);
}

[[gnu::always_inline]] inline TText& TFormatter::FreeRunText() {
  for (TText& run : RunTexts) {
    if (run.data() != PrevRaw.data() && run.data() != PeekSavedPrev.data() && run.data() != Token.data()) return run;
  }
  return RunTexts[0];  // not reached: four texts, at most three in use
}

// RawToken and the ending behind it, in a run text: always ") " before a line end,
// so the layout knows the line ended here.
[[gnu::always_inline]] inline void TFormatter::EndRun(bool LineEnd) {
  const std::size_t n = RawToken.size();
  if (n < TText::Slack && !LineEnd) [[likely]] return EndShortRun();
  TText& run = FreeRunText();
  run.assign(RawToken.view());
  run += ' ';
  if (LineEnd) run += "\r\n";
  RawToken = TTokenView(run);
}

// EndRun of a run shorter than TText::Slack with no line end: one fixed-size move
// (the text region's tail has the slack), then the space.
[[gnu::always_inline]] inline void TFormatter::EndShortRun() {
  TText& run = FreeRunText();
  const std::size_t n = RawToken.size();
  run.AssignShort(RawToken.data(), n + 1);
  run[n] = ' ';
  RawToken = TTokenView(run);
}

// The run ends behind a character that was given a space or a line end: the next
// run reads the written text the same way («) :» is «) » and «:»). So the run is the
// bytes passed, as they stand, with at most that ending behind them.
[[gnu::always_inline]] inline void TFormatter::ReadOperatorRun() {
  const std::uint8_t* text = Text();
  const std::int32_t start = Pos;
  std::int32_t p = Pos;
  bool spaced = false;
  bool lineEnd = false;
  for (;;) {
    const std::uint8_t c = text[p];
    const std::uint8_t k = chars::RunBytes[c];
    if (k & (chars::RunStop | chars::RunLook)) {
      if ((k & chars::RunStop) || !TakesRunByte(c, p, lineEnd)) break;
    }
    ++p;
    spaced = GetsSpace(c, text[p]);
    if (spaced || lineEnd) break;
  }
  Pos = p;
  // Where the text already has the space behind the run, the view takes it along:
  // the written text is the same, with no copy.
  const bool spaceStands = spaced && !lineEnd && text[p] == ' ';
  TakeRange(start, p + spaceStands);
  if ((spaced || lineEnd) && !spaceStands) EndRun(lineEnd);
}

// "(", ")", '"' and the 0 byte in an operator run: whether the run takes the byte at
// P, and what taking it changes.
[[gnu::always_inline]] inline bool TFormatter::TakesRunByte(std::uint8_t C, std::int32_t P, bool& LineEnd) {
  switch (C) {
    case '(':
      if (At(P + 1) == '*') return false;
      InParens = 1;
      ++ParenDepth;
      return true;
    case ')':
      InParens = 0;
      InParamList = 0;
      if (ParenDepth > 0) --ParenDepth;
      if (InObject) LineEnd = BreaksAfterClose(P + 1);
      return true;
    case '"':
      return !InAsmBlock;
    case '/':
    case '%':
    case '&':
      return !EndsRunAt(static_cast<char>(C), P);
    default:
      return P < Size;  // a 0 byte of the text, not the one after it
  }
}

bool TFormatter::BreaksAfterClose(std::int32_t After) {
  const CloseLookAhead ahead = LookAheadAfterClose(After);
  if (ahead.FirstChar == ':' || ahead.FirstChar == ';') return false;
  MethodBreak = 1;
  return true;
}

// Inside an object type every ")" ends its run (behind it come a space, a line end
// or a ";") and looks at the first character of the token after it, through a
// complete nested read that may look further itself and leaves its flags behind. The
// read's effect depends only on the position (InParens and InParamList are clear
// after a ")"), so it is computed once per position and remembered; chains are
// resolved without recursion.
TFormatter::CloseLookAhead TFormatter::LookAheadAfterClose(std::int32_t After) {
  const std::uint8_t outer = LookingAhead;
  LookingAhead = 1;
  CloseLookAhead result = ReadAheadEffect(After);
  LookingAhead = outer;
  InParens = result.InParens;
  if (result.MethodBreak) MethodBreak = 1;
  return result;
}

TFormatter::CloseLookAhead TFormatter::ReadAheadEffect(std::int32_t At0) {
  std::vector<PendingClose>& chain = CloseChain;
  chain.clear();
  CloseLookAhead result{};
  std::int32_t p = At0;
  for (;;) {
    const std::int32_t key = p * 2 + InAsmBlock;
    if (const CloseLookAhead* hit = CloseMemo.Find(key)) {
      result = *hit;
      break;
    }
    const std::int32_t q = SkipBlanksAndComments(p, nullptr);
    if (q >= Size) {
      result = {'\0', 0, 0};
      CloseMemo.Put(key, result);
      break;
    }
    const char first = At(q);
    const bool run = !(first == ';' || first == '\'' || IsIdent(first) || first == '{' ||
                       (first == '(' && At(q + 1) == '*') || (InAsmBlock && first == '"'));
    if (!run) {
      result = {first, 0, 0};
      CloseMemo.Put(key, result);
      break;
    }
    // Walk the operator run as the reader reads it: the InParens it leaves, and
    // whether it ends in ")", whose own look-ahead follows.
    std::uint8_t parens = 0;
    std::int32_t r = q;
    bool endsInClose = false;
    while (!StopsOperatorRun(r)) {
      const char c = At(r);
      ++r;
      if (c == ')') {
        endsInClose = true;
        break;
      }
      if (c == '(') parens = 1;
      if (GetsSpace(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(At(r)))) break;
    }
    if (!endsInClose) {
      result = {first, parens, 0};
      CloseMemo.Put(key, result);
      break;
    }
    chain.push_back({key, first});
    p = r;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const bool breaks = result.FirstChar != ':' && result.FirstChar != ';';
    result = {it->FirstChar, result.InParens,
              static_cast<std::uint8_t>(result.MethodBreak | (breaks ? 1 : 0))};
    CloseMemo.Put(it->Key, result);
  }
  return result;
}

std::size_t TFormatter::TCloseMemo::Home(std::int32_t Key) const {
  return (static_cast<std::uint32_t>(Key) * 2654435761u) & (Entries.size() - 1);
}

const TFormatter::CloseLookAhead* TFormatter::TCloseMemo::Find(std::int32_t Key) const {
  if (Entries.empty()) return nullptr;
  for (std::size_t i = Home(Key);; i = (i + 1) & (Entries.size() - 1)) {
    if (Entries[i].Key == Key) return &Entries[i].Value;
    if (Entries[i].Key < 0) return nullptr;
  }
}

void TFormatter::TCloseMemo::Put(std::int32_t Key, const CloseLookAhead& Value) {
  if ((Used + 1) * 2 > Entries.size()) {
    // Keep the table at most half full.
    std::vector<Entry> old(Entries.empty() ? 64 : Entries.size() * 2, Entry{-1, {}});
    old.swap(Entries);
    Used = 0;
    for (const Entry& e : old) {
      if (e.Key >= 0) Put(e.Key, e.Value);
    }
  }
  std::size_t i = Home(Key);
  while (Entries[i].Key >= 0 && Entries[i].Key != Key) i = (i + 1) & (Entries.size() - 1);
  if (Entries[i].Key < 0) ++Used;
  Entries[i] = {Key, Value};
}

std::string TFormatter::PeekToken() {
  PeekAhead();
  return PeekResult.str();
}

void TFormatter::PeekAhead() {
  const TTokenView ahead = ReadAhead();
  PeekResult.assign(ahead.view());
  chars::UpperInto(NextUp, PeekResult);
}

// Whether the token PeekAhead would give is Word (in capital letters) in any case,
// with the same effects but that NextUp and PeekResult keep what the last look-ahead
// left: the handlers that only ask this need no copy of the token.
bool TFormatter::NextIsName(std::string_view Word) {
  const TTokenView ahead = ReadAhead();
  if (ahead.size() != Word.size()) return false;
  for (std::size_t i = 0; i < Word.size(); ++i) {
    if (chars::Upper[static_cast<std::uint8_t>(ahead[i])] != Word[i]) return false;
  }
  return true;
}

TTokenView TFormatter::ReadAhead() {
  // The nested read moves RawToken into PrevRaw, from where it comes back. Token and
  // UpToken stay as they are: the nested read does not set them.
  PeekSavedPrev = PrevRaw;
  const std::int32_t savedPos = Pos;
  const std::uint8_t savedBreak = LineBreakBefore;
  const std::uint8_t savedOpen = OpenToken;
  const int savedDepth = ParenDepth;
  // A look-ahead keeps only the raw text; its re-casing would be thrown away, but
  // the progress report a read makes is not.
  LookingAhead = 1;  // the read that later passes the same comments records them
  ReadRawToken();
  LookingAhead = 0;
  ReportProgress();
  const TTokenView ahead = RawToken;
  AheadEnd = Pos;
  RawToken = PrevRaw;
  PrevRaw = PeekSavedPrev;
  PeekSavedPrev.clear();
  Pos = savedPos;
  LineBreakBefore = savedBreak;
  OpenToken = savedOpen;
  ParenDepth = savedDepth;
  return ahead;
}

namespace {

// The modifier words by their first letter (its low five bits, either case), at
// most two a letter (FAR, FORWARD): each word's letters in lower case as two numbers,
// the first lowest, the bytes they fill, and its length (0: no word).
struct TModifierPattern {
  std::uint64_t Lo = 0, Hi = 0;
  std::uint64_t KeepLo = 0, KeepHi = 0;
  std::size_t Length = 0;
};

using TModifierPatterns = std::array<std::array<TModifierPattern, 2>, 32>;

constexpr TModifierPatterns MakeModifierPatterns() {
  TModifierPatterns t{};
  for (const word_kinds::TKindWord& w : word_kinds::Words) {
    if (w.Kind != TWordKind::Modifier) continue;
    std::array<TModifierPattern, 2>& letter = t[w.Word[0] & 31];
    TModifierPattern& m = letter[0].Length == 0 ? letter[0] : letter[1];
    for (std::size_t i = 0; i < w.Word.size(); ++i) {
      const std::uint64_t c = static_cast<std::uint8_t>(w.Word[i] | 0x20);
      (i < 8 ? m.Lo : m.Hi) |= c << (8 * (i % 8));
      (i < 8 ? m.KeepLo : m.KeepHi) |= std::uint64_t{0xFF} << (8 * (i % 8));
    }
    m.Length = w.Word.size();
  }
  return t;
}

constexpr bool ModifierWordsFit() {
  std::array<int, 32> perLetter{};
  for (const word_kinds::TKindWord& w : word_kinds::Words) {
    if (w.Kind != TWordKind::Modifier) continue;
    if (w.Word.empty() || w.Word.size() > 16 || ++perLetter[w.Word[0] & 31] > 2) return false;
    for (char c : w.Word) {
      if (c < 'A' || c > 'Z') return false;
    }
  }
  return true;
}
static_assert(ModifierWordsFit(), "every modifier word is of capital letters, at most sixteen, at most two a first letter");

constexpr TModifierPatterns ModifierPatterns = MakeModifierPatterns();

// Whether the word at P (it begins with a letter or "_"; sixteen bytes and the one
// behind them readable) is a modifier word in any case. Bit 5 set in every byte
// makes a capital letter its small one and leaves no other byte a letter.
bool IsModifierWordAtBytes(const std::uint8_t* P) {
  std::uint64_t lo = 0, hi = 0;
  std::memcpy(&lo, P, 8);
  std::memcpy(&hi, P + 8, 8);
  constexpr std::uint64_t Fold = 0x2020202020202020ull;
  for (const TModifierPattern& m : ModifierPatterns[*P & 31]) {
    if (m.Length == 0) return false;
    if (((((lo | Fold) ^ m.Lo) & m.KeepLo) | (((hi | Fold) ^ m.Hi) & m.KeepHi)) == 0) {
      return !(chars::Classes[P[m.Length]] & chars::Ident);
    }
  }
  return false;
}

}  // namespace

// IsModifierWord of the token PeekAhead would give. A token that begins with a letter
// or "_" is a plain word, whose read changes nothing but the position, so it is looked
// at in place (with the progress report the read makes); anything else takes the
// whole look-ahead.
bool TFormatter::NextIsModifierWord() {
  LookingAhead = 1;  // as in PeekAhead: the later read records any comments
  const std::int32_t start = SkipBlanksAndComments(Pos, nullptr);
  LookingAhead = 0;
  return IsModifierWordAt(start);
}

// The look past the skip, apart so that it calls nothing that returns: the skip's
// call, the only one, then saves only this object's address. The word is compared
// where it stands, with no scan for its end, when the read would make no progress
// report there: a blank among its first sixteen bytes (the word ends before it) and
// every place up to there quiet.
[[gnu::noinline]] bool TFormatter::IsModifierWordAt(std::int32_t Start) {
  if (ObjectPascal) [[unlikely]] return IsObjectPascalModifierAt(Start);
  const std::uint8_t* at = Text() + Start;
  // The 0 byte after the text starts no name.
  if (!(chars::Classes[*at] & chars::NameStart)) [[unlikely]] return NextIsModifierWordSlowly();
  InParamList |= InParens;
  const std::uint64_t quiet = static_cast<std::uint32_t>(Start) - static_cast<std::uint32_t>(ProgressQuietLow);
  if (quiet + 16 >= ProgressQuietSpan || chars::BlankMask16(at) == 0) [[unlikely]] return IsLongModifierWordAt(Start);
  return IsModifierWordAtBytes(at);
}

// The same for any name, with the progress report its read makes.
[[gnu::noinline]] bool TFormatter::IsLongModifierWordAt(std::int32_t Start) {
  const std::int32_t end = SkipIdentChars(Start);
  const std::int32_t savedPos = Pos;
  Pos = end;
  ReportProgress();
  Pos = savedPos;
  return IsModifierWordAtBytes(Text() + Start);
}

// Anything but a name ahead takes the whole look-ahead.
[[gnu::noinline]] bool TFormatter::NextIsModifierWordSlowly() {
  PeekAhead();
  return IsModifierWord(NextUp);
}

char TFormatter::PeekFirstChar() {
  PeekAhead();
  return PeekResult.empty() ? '\0' : PeekResult[0];
}

// The blank skip from P of a look-ahead: comments are left for the read to record.
std::int32_t TFormatter::SkipAhead(std::int32_t P) {
  const std::uint8_t outer = LookingAhead;
  LookingAhead = 1;
  const std::int32_t q = SkipBlanksAndComments(P, nullptr);
  LookingAhead = outer;
  return q;
}

std::int32_t TFormatter::WordEnd(std::int32_t P) const { return SkipIdentChars(P); }

// The word at P in capital letters (empty when none stands there), End past it.
std::string TFormatter::UpperWordAt(std::int32_t P, std::int32_t& End) const {
  End = P < Size ? WordEnd(P) : P;
  std::string upper(TextChars() + P, static_cast<std::size_t>(End - P));
  for (char& c : upper) c = chars::ToUpper(c);
  return upper;
}

// Whether the next token ends a THEN branch: ELSE, END, UNTIL, THEN, DO, OF, a ";"
// outside parentheses, the text's last token, or none. Looked at in place, without a
// read, where the text tells (BranchEndInPlace); else by the look-ahead.
bool TFormatter::NextEndsThenBranch() {
  LookingAhead = 1;  // the comments passed are recorded by the read
  const int verdict = BranchEndInPlace();
  LookingAhead = 0;
  if (verdict >= 0) return verdict != 0;
  const TTokenView ahead = ReadAhead();
  return ahead.empty() || IsLastTokenEnd(AheadEnd);
}

// 1 or 0 where the text gives the answer at once, else -1.
int TFormatter::BranchEndInPlace() {
  const std::int32_t q = SkipBlanksAndComments(Pos, nullptr);
  if (q >= Size) return 1;
  const std::uint8_t* at = Text() + q;
  const std::uint8_t c = *at;
  if (c == ';' && !InParens) return 1;
  if ((chars::Classes[c] & chars::NameStart) && chars::EndsThenBranchAt(at, ObjectPascal)) return 1;
  if (c == '{' || c == '"' || (c == '(' && at[1] == '*')) return -1;
  if (c == '\'') return SkipBlanksAndComments(std::min(Size, FindChar(q + 1, '\'') + 1), nullptr) >= Size;
  // Else: when anything but blanks and comments follows the first blank, quote, brace,
  // "(" or "/" behind the token's start, another token follows it.
  const std::uint32_t stops = chars::BlankMask16(at + 1) | chars::ByteMask16(at + 1, '\'') |
                              chars::ByteMask16(at + 1, '{') | chars::ByteMask16(at + 1, '(') |
                              chars::ByteMask16(at + 1, '/');
  if (stops == 0) return -1;
  const std::int32_t r = q + 1 + std::countr_zero(stops);
  return At(r) != '(' && At(r) != '/' && SkipBlanksAndComments(r, nullptr) < Size ? 0 : -1;
}

// Whether nothing but blanks and comments follows End.
bool TFormatter::IsLastTokenEnd(std::int32_t End) { return SkipAhead(End) >= Size; }

// The same skip as a read makes it: kept comments are recorded.
std::int32_t TFormatter::SkipReading(std::int32_t P) {
  std::uint8_t lineEnd = 0;
  return SkipBlanksAndComments(P, &lineEnd);
}

// Assembler in AT&T syntax: where the operand that starts at Q ends, when it is one a
// read would cut apart (else Q): one that holds a register («%eax», «4(%esp)»,
// «-8(%ebp,%ecx,4)», «*%eax», «%st(1)»), an immediate of no plain word («$-8»), or a
// local label after a blank («.Lloop»). An operand ends at a blank, a ";", a comma
// outside its parentheses, a quote or a comment.
std::int32_t TFormatter::AttOperandEnd(std::int32_t Q) const {
  const char c = At(Q);
  bool att = c == '$' && !IsIdent(At(Q + 1)) && At(Q + 1) != '\0';
  std::int32_t r = Q;
  for (int depth = 0; r < Size; ++r) {
    const char b = At(r);
    if (IsBlank(b) || b == ';' || b == '{' || b == '\'' || b == '"' || (b == '(' && At(r + 1) == '*') ||
        (b == '/' && At(r + 1) == '/')) {
      break;
    }
    if (b == '(') ++depth;
    if (b == ')' && depth-- == 0) break;
    if (b == ',' && depth == 0) break;
    if (b == '%' && chars::IsLetter(At(r + 1))) att = true;
  }
  if (att) return r;
  // A local label: "." and a word, where a blank, a comma or a ";" stands before it.
  const char before = Q > 0 ? At(Q - 1) : ' ';
  if (c == '.' && chars::IsLetter(At(Q + 1)) && (IsBlank(before) || before == ',' || before == ';')) {
    return SkipIdentChars(Q + 1);
  }
  return Q;
}

// The read of an assembler block: an AT&T operand as it stands, one token kept as it
// is; anything else as every read.
void TFormatter::NextAsmToken() {
  const std::int32_t q = SkipAhead(Pos);
  if (q >= Size) return NextToken();
  const std::int32_t end = AttOperandEnd(q);
  if (end <= q) return NextToken();
  StartRead();
  std::uint8_t lineEnd = 0;
  Pos = SkipBlanksAndComments(Pos, &lineEnd);  // records the comments a look-ahead left
  LineBreakBefore = lineEnd;
  TakeRange(Pos, end);
  Pos = end;
  Token = RawToken;
  if (At(q) != '.') AsmSawAtt = 1;
  SettleUnlisted();
}

char TFormatter::FirstCharAhead() {
  const std::uint8_t outer = LookingAhead;
  LookingAhead = 1;
  const std::int32_t q = SkipBlanksAndComments(Pos, nullptr);
  LookingAhead = outer;
  return q < Size ? At(q) : '\0';
}
