// Declaration sections, routine headings with their divider lines, and the two halves of a unit.
#include "engine/formatter.h"

#include <cstring>

using namespace std::string_view_literals;

namespace {
constexpr std::string_view DividerPiece = "===================";  // written four times
constexpr std::string_view DividerLine =
    "{============================================================================}";
static_assert(DividerLine.size() == 2 + 4 * DividerPiece.size());
}

void TFormatter::DoRoutineHeading() {
  StartRoutineHeading();
  WriteText(Token);
}

// Everything a heading's first word finds before it: the end of a declaration
// section, the divider line and the indentation.
void TFormatter::StartRoutineHeading() {
  MethodBreak = 0;
  InHeading = 1;
  ProcType = PrevRaw == "= "sv ? 1 : 0;
  if (InDecl && !InObject && !ProcType) {
    InDecl = 0;
    Shallower();
  }
  if (!InObject && !InInterface && !ProcType) {
    Shallower();
    if (Divider) WriteDividerLine();
    WriteTextLine("");
  } else if (InInterface && InterfaceStart && !InObject && !ProcType) {
    WriteTextLine("");
    InterfaceStart = 0;
  }
  if (!ProcType) WriteText(Indent.Text());
}

void TFormatter::WriteDividerLine() {
  // Usually the empty line and the divider fit in the open buffer: one copy.
  constexpr std::string_view Whole = "\r\n{============================================================================}\r\n";
  static_assert(Whole.substr(2, DividerLine.size()) == DividerLine && Whole.size() == DividerLine.size() + 4);
  SettleLine();
  if (!KeepComments && !OutputEnded) {
    if (std::uint8_t* to = Target.Reserve(Whole.size())) {
      std::memcpy(to, Whole.data(), Whole.size());
      Target.Commit(Whole.size());
      LastWritten = '\0';
      return;
    }
  }
  // A kept comment that is a former output's divider gives way to this one.
  if (KeepComments) Comments.BeginDivider(DividerLine);
  WriteTextLine("");
  WriteText("{");
  for (int i = 0; i < 4; ++i) WriteText(DividerPiece);
  WriteTextLine("}");
  if (KeepComments) Comments.EndDivider();
}

void TFormatter::DoDeclSection() {
  if (InDecl) {
    InDecl = 0;
    Shallower();
  }
  if (UpToken != "PROGRAM"sv && UpToken != "UNIT"sv && (!InHeading || ProcType)) WriteTextLine("");
  InHeading = 0;
  ProcType = 0;
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  InDecl = 1;
}

void TFormatter::DoUnitPart() {
  Indent.Length = 0;
  WriteTextLine("\r\n", Token);
  if (UpToken == "INTERFACE"sv) {
    InInterface = 1;
    InterfaceStart = 1;
  } else {
    InInterface = 0;
    InterfaceStart = 0;
    InHeading = 0;
    ProcType = 0;
  }
}
