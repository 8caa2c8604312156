// A unit's INITIALIZATION and FINALIZATION sections, laid out as the main block.
#include "engine/formatter.h"

void TFormatter::DoInitPart() {
  StartBody();
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  while (TokenKind != TWordKind::End && TokenKind != TWordKind::InitPart && !AtEnd()) {
    Dispatch();
    NextToken();
  }
  Shallower();
  if (PrevLastChar() != ';') WriteTextLine("");
  if (TokenKind == TWordKind::InitPart) return DoInitPart();
  WriteText(Indent.Text(), Token);
  NoteEndRead();
}
