// Compound and loop statements: BEGIN ... END, REPEAT ... UNTIL, FOR, WHILE and WITH.
#include "engine/formatter.h"

using namespace std::string_view_literals;

void TFormatter::DoBegin() {
  if (InDecl) {
    InDecl = 0;
    Shallower();
  }
  // A block at the left margin is set off by an empty line unless it is the body
  // that directly follows a routine heading.
  if (Indent.Empty() && !InHeading) WriteTextLine("");
  InHeading = 0;
  ProcType = 0;
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  while (UpToken != "END"sv && !AtEnd()) {
    Dispatch();
    NextToken();
  }
  Shallower();
  if (PrevLastChar() != ';') WriteTextLine("");
  WriteText(Indent.Text(), Token);
}

void TFormatter::DoRepeat() {
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  while (UpToken != "UNTIL"sv && !AtEnd()) {
    Dispatch();
    NextToken();
  }
  Shallower();
  if (PrevLastChar() != ';') WriteTextLine("");
  WriteText(Indent.Text(), Token);
}

void TFormatter::DoFor() { DoLoopHeader(); }

void TFormatter::DoWhile() { DoLoopHeader(); }

void TFormatter::DoWith() { DoWhile(); }

// FOR, WHILE and WITH: the header on one line ending in "do", then the first token
// of the body one level deeper.
void TFormatter::DoLoopHeader() {
  WriteText(Indent.Text(), Token);
  Deeper();
  NextToken();
  DispatchUntil("DO");
  EndHeaderLine();
  NextToken();
  Dispatch();
  Shallower();
}

// Writes the closing word of a header ("do", "then", "of") at the end of its line.
void TFormatter::EndHeaderLine() {
  WriteTextLine(PrevLastChar() != ' ' ? " " : "", Token);
  MarkStatementEnd();
}
