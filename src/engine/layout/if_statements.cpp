// IF statements: the condition line ending in "then", the branches one level deeper, "else" alone on its line.
#include "engine/formatter.h"


using namespace std::string_view_literals;

void TFormatter::DoIf() {
  WriteHeader(TWordKind::Then);
  // The whole THEN branch stays one level deeper, so that an ELSE after it is this
  // IF's own and stands at its level.
  if (!BranchIsEmpty()) DispatchThenBranch();
  if (NextIsName("ELSE"sv)) {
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
  if (PrevRaw != ";"sv) WriteTextLine("");
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  if (!BranchIsEmpty()) {
    NextToken();
    Dispatch();
  }
  Shallower();
  InCase = savedInCase;
}
