// The dispatcher: hands a token to its construct's handler or writes it with its separator; the shared layout primitives.
#include "engine/read/char_classes.h"
#include "engine/formatter.h"
#include "engine/write/line_breaker.h"
#include "engine/read/next_token.h"

#include <array>
#include <cstring>

using namespace std::string_view_literals;

namespace {

// For each first letter (in either case), the lengths of the routine modifiers that
// begin with it, one bit each: most words after a ";" («end», «if», «x») are ruled
// out by these alone, without the word's hash.
constexpr std::array<std::uint16_t, 256> MakeModifierLengths() {
  std::array<std::uint16_t, 256> t{};
  for (const word_kinds::TKindWord& w : word_kinds::Words) {
    if (w.Kind != TWordKind::Modifier) continue;
    const auto bit = static_cast<std::uint16_t>(1u << w.Word.size());
    t[static_cast<std::uint8_t>(w.Word[0])] |= bit;
    t[static_cast<std::uint8_t>(w.Word[0] | 0x20)] |= bit;  // the words are upper-case letters
  }
  return t;
}
constexpr std::array<std::uint16_t, 256> ModifierLengths = MakeModifierLengths();
static_assert(ModifierLengths['I'] != 0 && ModifierLengths['i'] == ModifierLengths['I']);

}  // namespace

bool IsModifierWord(std::string_view u) {
  if (u.empty() || u.size() >= 16 || !((ModifierLengths[static_cast<std::uint8_t>(u[0])] >> u.size()) & 1)) {
    return false;
  }
  return ClassifyWord(u) == TWordKind::Modifier;
}

namespace {

// The first characters of the other tokens a handler takes: a case label's ":", a
// directive's "{" or "(*". One look-up rules out nearly every token, predictably.
constexpr std::array<bool, 256> MakeHandledFirsts() {
  std::array<bool, 256> t{};
  t[':'] = t['{'] = t['('] = true;
  return t;
}
constexpr std::array<bool, 256> HandledFirsts = MakeHandledFirsts();

// Two tokens never run together: a word written right behind a word (or a "."
// behind a ".") on an open line gets one space first, and so do a ")" behind a "."
// and a "." behind a "(" (which would read as the brackets «.)» and «(.»: «...)» in
// a parameter list). The last character's bits and the first one's meet exactly
// then; a fresh line's 0 has none.
enum : std::uint8_t { RunsAsWord = 1, RunsAsDot = 2, RunsAsCloser = 4, RunsAsOpener = 8 };
constexpr std::array<std::uint8_t, 256> MakeRunsTogether(bool First) {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = chars::Classes[c] & chars::Ident ? RunsAsWord : 0;
  t['.'] = First ? RunsAsDot | RunsAsOpener : RunsAsDot | RunsAsCloser;
  t[First ? ')' : '('] = First ? RunsAsCloser : RunsAsOpener;
  return t;
}
constexpr std::array<std::uint8_t, 256> RunsTogetherLast = MakeRunsTogether(false);
constexpr std::array<std::uint8_t, 256> RunsTogetherFirst = MakeRunsTogether(true);

// Gap spaces at At as whole blocks of TIndent::Block: the open buffer has the room
// (the callers test it), so the bytes past the gap are written over by the token.
[[gnu::always_inline]] inline void WriteSpaceBlocks(char* At, std::size_t Gap) {
  for (std::size_t i = 0; i < Gap; i += TIndent::Block) std::memcpy(At + i, TIndent::Spaces, TIndent::Block);
}

}  // namespace

bool TFormatter::SpaceBefore(char First) const {
  return (RunsTogetherLast[static_cast<std::uint8_t>(LastWritten)] &
          RunsTogetherFirst[static_cast<std::uint8_t>(First)]) != 0;
}

// The usual token: no kept comments, nothing ended, a short token and room in the
// open buffer. A token written right behind a word or "." gets the writer's space,
// which is a gap of one. Inline here for the default layout, out of line for the rest.
// The gap is at most the widest indentation, so the far room (PlainTokenRoom, which
// Run gives the stream when no comments are kept) holds it all.
[[gnu::always_inline]] inline void TFormatter::PlaceAfterGap(std::size_t Gap, const TTokenView& B, bool LineEnd) {
  if (KeepComments) [[unlikely]] return WriteTokenSlowly({TIndent::Spaces, Gap}, B, LineEnd);
  const std::size_t n = B.size();
  if ((OpenToken | OutputEnded) != 0 || n - 1 >= TText::Slack || !Target.HasFarRoom()) [[unlikely]] {
    return WriteTokenSlowly({TIndent::Spaces, Gap}, B, LineEnd);
  }
  // Read before the stores below, which the compiler must assume may change it.
  const char* from = B.data();
  const char last = from[n - 1];
  if (Gap == 0 && SpaceBefore(from[0])) Gap = 1;
  char* at = reinterpret_cast<char*>(Target.WriteNext);
  WriteSpaceBlocks(at, Gap);
  std::memcpy(at + Gap, from, TText::Slack);
  if (LineEnd) {
    at[Gap + n] = '\r';
    at[Gap + n + 1] = '\n';
    LastWritten = '\0';
    Target.Commit(Gap + n + 2);
  } else {
    LastWritten = last;
    Target.Commit(Gap + n);
  }
}

namespace {

// The default layout's common token decided in one pass: the class of the last
// character before it and that of its own first character give the gap before it,
// or say that the general path must decide (see separators::Joins for the joins).
enum : std::uint8_t { PlainAfterSemicolon = separators::AfterKinds, PlainAfterLineEnd, PlainAfterKinds };
// The tokens whose first character may take them off the plain path: "{" always (a
// directive); ";" outside parentheses (the statement end); ":" alone in a CASE
// statement (a label); "(" when it opens a directive «(*$...*)»; a quote when its
// literal runs open to the end of the text (the only tokens besides directives
// that may).
enum : std::uint8_t { PlainHeld = separators::FirstKinds, PlainSemicolon, PlainColon, PlainParen, PlainQuote, PlainFirstKinds };
enum : std::uint8_t { GapTouch = 0, GapSpace = 1, GapIndent = 2, GapGeneral = 3 };

// After holds a class's row in Gap, already multiplied: the gap is one sum and one load away.
struct TPlainClasses {
  static constexpr std::size_t Row = 16;
  static_assert(PlainFirstKinds <= Row);
  std::array<std::uint8_t, 256> After{};
  std::array<std::uint8_t, 256> First{};
  std::array<std::uint8_t, PlainAfterKinds * Row> Gap{};
};

constexpr TPlainClasses MakePlainClasses() {
  using namespace separators;
  TPlainClasses t;
  for (int c = 0; c < 256; ++c) t.After[c] = static_cast<std::uint8_t>(Classes.After[c] * TPlainClasses::Row);
  t.First = Classes.First;
  t.After[';'] = PlainAfterSemicolon * TPlainClasses::Row;
  t.After['\n'] = PlainAfterLineEnd * TPlainClasses::Row;
  t.First['{'] = PlainHeld;
  t.First[';'] = PlainSemicolon;
  t.First[':'] = PlainColon;
  t.First['('] = PlainParen;
  t.First['\''] = t.First['"'] = PlainQuote;
  for (std::size_t a = 0; a < PlainAfterKinds; ++a) {
    for (std::size_t f = 0; f < TPlainClasses::Row; ++f) {
      std::uint8_t gap = GapGeneral;
      if (a < AfterKinds && f < FirstKinds) {
        gap = Joins[a][f] == Touch ? GapTouch : Joins[a][f] == Space ? GapSpace : GapGeneral;
      } else if (a == PlainAfterSemicolon && f < FirstKinds) {
        gap = GapIndent;
      }
      t.Gap[a * TPlainClasses::Row + f] = gap;
    }
  }
  return t;
}
constexpr TPlainClasses Plain = MakePlainClasses();
static_assert(Plain.First['('] == PlainParen && separators::Classes.First['('] == separators::FirstOther);

}  // namespace

// The ";" into the far room, its line left waiting for the next write.
[[gnu::always_inline]] inline void TFormatter::HoldStatementEnd() {
  *Target.WriteNext = ';';
  LastWritten = ';';
  Target.Commit(1);
  LineEndPending = 1;
}

// A statement's ";" (outside parentheses, of no construct kind) as DefaultLayout and
// EndStatement place it, when no line waits before it and the token before it has not
// ended its line itself (DefaultLayout's object-type case); else left to them.
[[gnu::always_inline]] inline bool TFormatter::PlaceStatementEnd(std::size_t N) {
  const std::size_t prevSize = PrevRaw.size();
  // A ";" that would begin its line (an empty statement) is left to EndStatement too.
  if (N != 1 || prevSize == 0 || PrevRaw.data()[prevSize - 1] == '\n' || LineEndPending || LastWritten == '\0' ||
      !Target.HasFarRoom()) {
    return false;
  }
  HoldStatementEnd();
  return true;
}

// The token of no construct kind that the default layout writes with nothing,
// one space or the indentation before it into the open buffer: Dispatch's and
// DefaultLayout's decisions and the writer's in one pass with no call. Anything else
// is left, untouched, to DispatchConstruct. Nearly every token has at most sixteen
// bytes: only those are taken, each copied as one sixteen-byte move.
[[gnu::always_inline]] inline bool TFormatter::LayOutPlainToken() {
  constexpr std::size_t Widest = 16;
  static_assert(Widest <= TText::Slack);
  const char* const from = Token.data();
  const std::size_t n = Token.size();
  const std::uint8_t first = static_cast<std::uint8_t>(from[0]);
  if (TokenKind != TWordKind::Other || n - 1 >= Widest) return false;
  std::uint8_t fc = Plain.First[first];
  if (fc >= PlainHeld) [[unlikely]] {
    if (fc == PlainSemicolon && !InParens) return PlaceStatementEnd(n);
    if (fc == PlainHeld || (fc == PlainColon && n == 1 && InCase) ||
        (fc == PlainParen && n >= 2 && from[1] == '*') || (fc == PlainQuote && OpenToken)) {
      return false;
    }
    fc = separators::Classes.First[first];
  }
  const std::size_t prevSize = PrevRaw.size();
  if (prevSize == 0) [[unlikely]] return false;
  const std::size_t after = Plain.After[static_cast<std::uint8_t>(PrevRaw.data()[prevSize - 1])];
  std::size_t gap = Plain.Gap[after + fc];
  if (gap > GapSpace) [[unlikely]] {
    if (gap != GapIndent) return false;
    // The line of a ";" before it ends here (see SettlePendingLine): the token is no
    // routine modifier.
    if (LineEndPending) [[unlikely]] SettlePendingLine();
    gap = StatementGap();
  }
  // Room for the widest indentation (PlainTokenRoom), which Run gives the stream only
  // when no comments are kept. The output has not ended: only writing a token open
  // to the end of the text ends it, and every read after that one gives the empty
  // token, which was ruled out above.
  if (!Target.HasFarRoom()) [[unlikely]] return false;
  // Read before the stores below, which the compiler must assume may change them.
  const char last = from[n - 1];
  char* at = reinterpret_cast<char*>(Target.WriteNext);
  if (gap > 1) [[unlikely]] {
    WriteSpaceBlocks(at, gap);
  } else {
    // A token written right behind a word or "." gets the writer's space.
    if (gap == 0 && SpaceBefore(static_cast<char>(first))) gap = 1;
    *at = ' ';  // written over by the token when there is no gap
  }
  std::memcpy(at + gap, from, Widest);
  LastWritten = last;
  Target.Commit(gap + n);
  return true;
}

// No progress report of its own: every caller dispatches the token its last read
// has just reported at the same position, where a second report changes nothing.
void TFormatter::Dispatch() {
  if (!LayOutPlainToken()) DispatchConstruct();
}

void TFormatter::DispatchToEnd() {
  while (!AtEnd() && ErrorCode == 0) {
    ReadNextToken();
    if (!LayOutPlainToken()) DispatchConstruct();
  }
}

void TFormatter::DispatchConstruct() {
  using Kind = TWordKind;
  // Most tokens are no construct word: those are settled before the jump table.
  if (TokenKind == Kind::Other) [[likely]] {
    // The first byte of UpToken is always readable (a stale one when it is empty,
    // which the tests below then rule out).
    if (HandledFirsts[static_cast<std::uint8_t>(UpToken[0])]) [[unlikely]] {
      const std::string_view u = UpToken;
      if (InCase && u == ":"sv && !InParens && ParenDepth == 0) return DoCaseLabel();
      if (!u.empty() && (u[0] == '{' || (u.size() >= 2 && u[0] == '(' && u[1] == '*'))) return DoDirective();
    }
    return DefaultLayout();
  }
  switch (TokenKind) {
    case Kind::Begin: return DoBegin();
    case Kind::If: return DoIf();
    case Kind::Else: return DoElse();
    case Kind::For: return DoFor();
    case Kind::Repeat: return DoRepeat();
    case Kind::While: return DoWhile();
    case Kind::Case: return InRecord ? DoVariantPart() : DoCase();
    case Kind::With: return DoWith();
    case Kind::Routine: return DoRoutineHeading();
    case Kind::Record: return ObjectPascal ? DoClass() : DoRecord();
    case Kind::Object: return DoObject();
    case Kind::Visibility: return DoVisibility();
    case Kind::Section:
      if (!InParens) return DoDeclSection();
      break;  // VAR and CONST parameters are ordinary words
    case Kind::Modifier: return WriteModifier();
    case Kind::UnitPart: return DoUnitPart();
    case Kind::Asm: return DoAsm();
    case Kind::Try: return DoTry();
    case Kind::On: return DoOn();
    case Kind::Class: return DoClass();
    case Kind::Strict: return DoStrict();
    case Kind::Property: return DoProperty();
    case Kind::InitPart: return DoInitPart();
    case Kind::MemberSection: return DoMemberSection();
    case Kind::RecordMethod: return DoRecordMethod();
    case Kind::ProcedureType: return DoProcedureType();
    case Kind::AnonymousMethod: return DoAnonymousMethod();
    case Kind::GenericRoutine: return DoGenericRoutine();
    case Kind::EndMemberSection: return DoEndMemberSection();
    case Kind::AngleOpen:
    case Kind::AngleClose:
      return DoAngle();
    case Kind::End:
      DefaultLayout();
      return NoteEndRead();
    case Kind::Other:  // settled above
    case Kind::Until:
    case Kind::Then:
    case Kind::Do:
    case Kind::Of:
    case Kind::Except:
    case Kind::Finally:
      break;  // a closing word its construct's handler did not take
  }
  DefaultLayout();
}

// A routine modifier goes on its heading's line («procedure P; far;»). In an Object
// Pascal file one that starts a line (after «{$ifdef fpc}» on a line of its own:
// «function F: Integer; {$ifdef fpc} inline; {$endif}») stands at the indentation.
void TFormatter::WriteModifier() {
  SettleLine();
  if (ObjectPascal && LastWritten == '\0') [[unlikely]] return WriteText(Indent.Text(), Token);
  WriteText(" ", Token);
}

void TFormatter::DefaultLayout() {
  SettleLine();  // before the gap, which the settled flags decide
  char last = PrevLastChar();
  // A ")" inside an object type whose token already ended the line. Only the
  // closing-parenthesis rule writes this ending, and the flag cannot tell: after two
  // such tokens in a row it was cleared for the first while the second set it again.
  if (last == '\n' && PrevRaw.view().ends_with(") \r\n"sv)) [[unlikely]] {
    MethodBreak = 0;
    PrevRaw = ";";
    last = ';';
  }
  if (UpToken.size() == 1 && UpToken[0] == ';' && !InParens) return EndStatement();
  if (last == ';') {
    PlaceAfterGap(StatementGap(), Token, false);
  } else {
    PlaceAfterGap(TouchesPrevious() ? 0 : 1, Token, false);
  }
}

// A ";" outside parentheses ends the line, which stays open for a routine modifier:
// «procedure p; far;». The token is that one byte (never open to the end of the
// text), so with room in the buffer (the far room, which Run gives the stream only
// when no comments are kept) it is placed directly, and its line is left for the
// next write to settle (SettlePendingLine), which knows the token after it without
// a look ahead. Otherwise the look-ahead decides at once.
void TFormatter::EndStatement() {
  if (LastWritten == '\0' && ObjectPascal) [[unlikely]] return DoEmptyStatement();
  if (!Target.HasFarRoom() || OutputEnded) [[unlikely]] return PlaceAfterGap(0, Token, !NextIsModifierWord());
  HoldStatementEnd();
}

void TFormatter::DispatchUntil(TWordKind Closing) {
  // Closing is a construct word's kind, never Other, the kind of most tokens: they
  // pass with the one test that the plain path makes of the kind as well.
  while ((TokenKind == TWordKind::Other || TokenKind != Closing) && !AtEnd()) {
    if (!LayOutPlainToken()) DispatchConstruct();
    ReadNextToken();
  }
}

// A THEN branch: its tokens up to the end ThenBranchGoesOn tells, each read and laid
// out as in the loops above.
// It ends after a ";", and before the words and the ";" that end a branch and before
// the text's last token (NextEndsThenBranch).
void TFormatter::DispatchThenBranch() {
  for (;;) {
    ReadNextToken();
    if (!LayOutPlainToken()) DispatchConstruct();
    if ((UpToken.size() == 1 && UpToken[0] == ';')) return;
    const int goesOn = ThenBranchGoesOnAtOnce();
    if (goesOn > 0) continue;
    if (goesOn == 0 || AtEnd() || NextEndsThenBranch()) return;
  }
}

[[gnu::always_inline]] inline void TFormatter::WritePlainText(std::string_view A, std::string_view B) {
  if ((A.empty() && B.empty()) || OutputEnded) return;
  const bool space = SpaceBefore(!A.empty() ? A[0] : B[0]);
  LastWritten = !B.empty() ? B.back() : A.back();
  const std::size_t total = (space ? 1 : 0) + A.size() + B.size();
  if (std::uint8_t* to = Target.Reserve(total)) {
    // The usual case: a short text into the open buffer.
    if (space) *to++ = ' ';
    if (!A.empty()) std::memcpy(to, A.data(), A.size());
    if (!B.empty()) std::memcpy(to + A.size(), B.data(), B.size());
    Target.Commit(total);
    return;
  }
  if (space) Target.WriteChar(' ');
  if (!A.empty()) Target.WriteStr(A);
  if (!B.empty()) Target.WriteStr(B);
}

void TFormatter::WriteText(std::string_view A, std::string_view B) {
  SettleLine();
  if (HeldWrites) [[unlikely]] return WriteHooked(A, B, false);
  WritePlainText(A, B);
}

// The held writes of the writer's texts: the breaker's account of assembler blocks,
// then a waiting empty line, kept comments or the plain write.
void TFormatter::WriteHooked(std::string_view A, std::string_view B, bool LineEnd) {
  if (HeldWrites & BreakerNotes) NoteAssembler();
  if (HeldWrites & CommentsKept) return WriteKept(A, B, LineEnd);
  if (!LineEnd) {
    if (HeldWrites & BlankLineWaits) return WriteTextAfterBlankLine(A, B);
    return WritePlainText(A, B);
  }
  if (A.empty() && B.empty()) return EndLine();
  WriteText(A, B);
  EndLine();
}


// The whole rule for a token: one open to the end of the text, kept comments, a
// long token, a full buffer.
void TFormatter::WriteTokenSlowly(std::string_view A, const TTokenView& B, bool LineEnd) {
  SettleLine();
  const std::uint8_t held = HeldWrites & (BlankLineWaits | CommentsKept);
  if (held) [[unlikely]] {
    // A waiting empty line and kept comments never go together.
    if (held == BlankLineWaits) return WriteTokenAfterBlankLine(A, B, LineEnd);
    if (LineEnd) {
      // An open token ends the output, so no line end is held behind it.
      if (&B == &Token && OpenToken) return WriteTokenSlowly(A, B, false);
      return WriteKept(A, B.view(), true);
    }
  }
  // A token open to the end of the text is the last thing written.
  if (&B == &Token && OpenToken && !OutputEnded) {
    WriteText(A, B.view());
    OutputEnded = 1;
  } else if (held) [[unlikely]] {
    return WriteKept(A, B.view(), false);
  } else if (B.empty() || B.size() > TText::Slack) {
    WriteText(A, B.view());
  } else if (std::uint8_t* to = Target.Reserve(A.size() + 1 + TText::Slack)) {
    // Room for the token's whole fixed-size copy, not only for its bytes.
    const bool space = SpaceBefore(!A.empty() ? A[0] : B[0]);
    LastWritten = B.back();
    char* at = reinterpret_cast<char*>(to);
    if (space) *at++ = ' ';
    for (char c : A) *at++ = c;
    std::memcpy(at, B.data(), TText::Slack);
    Target.Commit((space ? 1 : 0) + A.size() + B.size());
  } else {
    WriteText(A, B.view());
  }
  if (LineEnd) EndLine();
}

void TFormatter::WriteAfterGap(std::size_t Gap, const TTokenView& B, bool LineEnd) {
  SettleLine();
  PlaceAfterGap(Gap, B, LineEnd);
}

void TFormatter::WriteTextLine(std::string_view A, std::string_view B) {
  SettleLine();
  if (HeldWrites) [[unlikely]] return WriteHooked(A, B, true);
  // Most often the line end alone, which WriteText would pass over: that path saves
  // no registers for the call.
  if (A.empty() && B.empty()) [[likely]] return EndLine();
  WriteText(A, B);
  EndLine();
}

void TFormatter::EndLine() {
  SettleLine();
  if (OutputEnded) return;
  if (std::uint8_t* to = Target.Reserve(2)) {
    to[0] = '\r';
    to[1] = '\n';
    Target.Commit(2);
  } else {
    Target.WriteLine("");
  }
  LastWritten = '\0';
}

// An assembler block's lines are the texts between the first writer's text inside it
// (every instruction line starts with one) and the first outside it: what is written
// there stays as it is. Kept comments hold back only line ends, spaces and comments, so
// the block's own text lies between the two offsets.
void TFormatter::NoteAssembler() {
  if ((InAsmBlock != 0) == Breaker->InAssembler) return;
  Breaker->NoteAssembler(OutputOffset(), InAsmBlock != 0);
}

// Before the writer copies text as it stands (the rest after a text's final END): no
// line of it is broken.
void TFormatter::NoteKeptText() {
  if (Breaker != nullptr) Breaker->KeepFrom(OutputOffset());
}

// The bytes written so far: those the breaker has been given, and those in the buffer.
std::int64_t TFormatter::OutputOffset() const {
  return Breaker->Received() + (Target.Fresh ? 0 : Target.Position() - 1);
}
