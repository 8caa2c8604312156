// Structured types: RECORD ... END, OBJECT ... END, and the visibility words PRIVATE and PUBLIC.
#include "engine/formatter.h"

using namespace std::string_view_literals;

void TFormatter::DoRecord() {
  InRecord = 1;
  OpenTypeBody();
  NextToken();
  DispatchUntil(TWordKind::End);
  CloseTypeBody();
  InRecord = 0;
}

void TFormatter::DoObject() {
  InObject = 1;
  OpenTypeBody();
  NextToken();
  DispatchUntil(TWordKind::End);
  CloseTypeBody();
  InObject = 0;
  InHeading = 0;
}

// The keyword alone on its line one level deeper than its declaration, members deeper still.
void TFormatter::OpenTypeBody() {
  Deeper();
  WriteTextLine("");
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
}

void TFormatter::CloseTypeBody() {
  CloseMemberSection();  // a section inside ends with its type
  Shallower();
  if (PrevLastChar() != ';') WriteTextLine("");
  WriteText(Indent.Text(), Token);
  NoteEndRead();
  Shallower();
}

void TFormatter::DoVisibility() {
  Deeper();
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Shallower();
}
