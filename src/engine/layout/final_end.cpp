// The end of a program or unit: the first END read that a "." follows ends the text there; what follows is written as it stands, or formatted as a new text.
#include "engine/read/char_classes.h"
#include "engine/formatter.h"
#include "engine/read/next_token.h"
#include "engine/read/token_case.h"

using namespace std::string_view_literals;

// With END the current token (just read, not looked ahead at), and no final END yet:
// when a "." is the next character other than blanks and comments, that "." is the
// text's last token. The reader is moved past the end of the text into the region's
// zero tail, two 0 bytes on: at the first it reads that "." (ReadPastFinalEnd), at
// the second the end, and only then is it at the end, so that the loops lay out the
// "." as before. The comments before the "." are recorded as a read records them.
void TFormatter::NoteEndRead() {
  if (TokenKind != TWordKind::End || FinalDot >= 0 || InAsmBlock) return;
  const std::int32_t q = SkipAhead(Pos);
  if (q >= Size || At(q) != '.') return;
  if (KeepComments) SkipReading(Pos);
  FinalDot = q;
  TextSize = Size;
  Pos = Size;
  Size = Size + 2;
}

// The "." of the final END, alone; then the end, after which the layout writes
// nothing more (the rest of the text follows as it stands or as a text of its own).
void TFormatter::ReadPastFinalEnd() {
  if (Pos + 2 == Size) {
    TakeRange(FinalDot, FinalDot + 1);
    ++Pos;
    return;
  }
  RawToken.clear();
  Pos = Size;
  if (!LookingAhead) OutputEnded = 1;
}

namespace {

bool IsTextStartWord(std::string_view W) {
  if (W.size() < 4 || W.size() > 7) return false;
  char u[7];
  for (std::size_t i = 0; i < W.size(); ++i) u[i] = chars::ToUpper(W[i]);
  const std::string_view w(u, W.size());
  return w == "PROGRAM"sv || w == "UNIT"sv || w == "LIBRARY"sv;
}

}  // namespace

// Whether the text from P on, past blanks, comments and directives, begins with
// PROGRAM, UNIT or LIBRARY.
bool TFormatter::StartsNewText(std::int32_t P) {
  for (;;) {
    P = SkipAhead(P);
    if (P >= Size) return false;
    const char c = At(P);
    if (c == '{' || (c == '(' && At(P + 1) == '*')) {
      // A directive: through its closer.
      P = DirectiveEnd(P);
      continue;
    }
    if (!(chars::Classes[static_cast<std::uint8_t>(c)] & chars::NameStart)) return false;
    return IsTextStartWord(std::string_view(TextChars() + P, chars::IdentRun(Text() + P)));
  }
}

// After the final "." of a text: the reader back on the whole text, and the rest
// either written byte for byte or, when it is a program, unit or library of its own,
// set off by an empty line and formatted from a fresh layout. True when a new text
// is to be formatted.
bool TFormatter::FinishText() {
  if (FinalDot < 0) return false;
  Size = TextSize;
  const std::int32_t rest = FinalDot + 1;
  FinalDot = -1;
  SkipFrom = SkipTo = SkipSize = -1;
  const bool again = StartsNewText(rest);
  if (KeepComments) {
    Comments.Finish(Target, OutputEnded);
    Comments.Clear();
  }
  if (!again) {
    NoteKeptText();
    if (rest < Size) Target.WriteStr(std::string_view(TextChars() + rest, static_cast<std::size_t>(Size - rest)));
    Pos = Size;
    return false;
  }
  Target.WriteStr("\r\n\r\n"sv);
  StartLayout(rest);
  return true;
}
