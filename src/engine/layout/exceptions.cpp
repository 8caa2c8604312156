// Exception statements: TRY ... EXCEPT ... END and TRY ... FINALLY ... END, the ON ... DO handlers, RAISE as any statement.
#include "engine/formatter.h"

using namespace std::string_view_literals;

namespace {

bool EndsTryPart(TWordKind Kind) {
  return Kind == TWordKind::Except || Kind == TWordKind::Finally || Kind == TWordKind::End;
}

}  // namespace

// As a compound statement: each of TRY, EXCEPT, FINALLY and END at the statement's
// level on a line of its own, the statements between one level deeper.
void TFormatter::DoTry() {
  const std::uint8_t outerExcept = InExcept;
  // Inside a CASE branch the handlers' «on E: X» is no label.
  const std::uint8_t outerCase = InCase;
  InExcept = 0;
  InCase = 0;
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  LayOutTryPart();
  while ((TokenKind == TWordKind::Except || TokenKind == TWordKind::Finally) && !AtEnd()) {
    InExcept = TokenKind == TWordKind::Except ? 1 : 0;
    Shallower();
    if (PrevLastChar() != ';') WriteTextLine("");
    WriteTextLine(Indent.Text(), Token);
    MarkStatementEnd();
    Deeper();
    NextToken();
    LayOutTryPart();
  }
  InExcept = outerExcept;
  InCase = outerCase;
  Shallower();
  if (PrevLastChar() != ';') WriteTextLine("");
  WriteText(Indent.Text(), Token);
  NoteEndRead();
}

// The statements up to the EXCEPT, FINALLY or END that ends this part.
void TFormatter::LayOutTryPart() {
  while (!EndsTryPart(TokenKind) && !AtEnd()) {
    Dispatch();
    NextToken();
  }
}

// «on E : Exception do» as a WITH header, its statement one level deeper; the
// handlers' ELSE is an ELSE at the same level.
void TFormatter::DoOn() {
  const std::uint8_t outerExcept = InExcept;
  WriteHeader(TWordKind::Do);
  NextToken();
  // «on E: EAbort do ;»: the empty statement at the handler's level.
  if (Token == ";"sv) WriteText(Indent.Text());
  Dispatch();
  Shallower();
  InExcept = outerExcept;
}
