// Compound and loop statements: BEGIN ... END, REPEAT ... UNTIL, FOR, WHILE and WITH.
#include "engine/formatter.h"

using namespace std::string_view_literals;

void TFormatter::DoBegin() {
  StartBody();
  LayOutBlock(TWordKind::End);
}

// The opening keyword alone on its line, the statements one level deeper, and the
// closing word back at the keyword's level with its line left open.
void TFormatter::LayOutBlock(TWordKind Closing) {
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  DispatchUntil(Closing);
  Shallower();
  // The last statement had no ";" (or was a nested END): its line is still open.
  if (PrevLastChar() != ';') WriteTextLine("");
  WriteText(Indent.Text(), Token);
  NoteEndRead();
}

// BEGIN and ASM end a declaration section. A body at the left margin is set off by
// an empty line unless it directly follows its routine heading.
void TFormatter::StartBody() {
  if (InDecl) {
    InDecl = 0;
    Shallower();
  }
  if (Indent.Empty() && !InHeading) WriteTextLine("");
  InHeading = 0;
  ProcType = 0;
}

void TFormatter::DoRepeat() { LayOutBlock(TWordKind::Until); }

void TFormatter::DoFor() { DoLoopHeader(); }

void TFormatter::DoWhile() { DoLoopHeader(); }

void TFormatter::DoWith() { DoWhile(); }

// FOR, WHILE and WITH: the header on one line ending in "do", then the first token
// of the body one level deeper.
void TFormatter::DoLoopHeader() {
  WriteHeader(TWordKind::Do);
  if (!BranchIsEmpty()) {
    NextToken();
    Dispatch();
  }
  Shallower();
}

// The keyword of a header (IF, FOR, WHILE, WITH, CASE) and what follows it on one
// line, one level deeper, up to the closing word ("then", "do", "of"), which ends
// the line. The level stays deeper for the caller to take back.
void TFormatter::WriteHeader(TWordKind Closing) {
  WriteText(Indent.Text(), Token);
  Deeper();
  NextToken();
  DispatchUntil(Closing);
  WriteTextLine(PrevLastChar() != ' ' ? " " : "", Token);
  MarkStatementEnd();
}
