// IF statements: the condition line ending in "then", the branches one level deeper, "else" alone on its line.
#include "engine/formatter.h"

void TFormatter::DoIf() {
  WriteText(Indent.Text(), Token);
  Deeper();
  NextToken();
  DispatchUntil("THEN");
  EndHeaderLine();
  NextToken();
  Dispatch();
  PeekToken();
  if (NextUp == "ELSE") {
    NextToken();
    Shallower();
    DoElse();
    Deeper();
  }
  Shallower();
}

void TFormatter::DoElse() {
  const std::uint8_t savedInCase = InCase;
  // After a ";" (the ELSE of a CASE statement) the line has already been ended.
  if (PrevRaw != ";") WriteTextLine("");
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  Dispatch();
  Shallower();
  InCase = savedInCase;
}
