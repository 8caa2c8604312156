// Object Pascal files: the ";" of an empty statement at the level of the statement it stands for.
#include "engine/formatter.h"

// «if a then ;», «while a do ;», «0: ;», «x := 1;;»: the ";" begins its line. Turbo
// Pascal files keep it at the left margin; here it takes the indentation a statement
// in its place gets, so that the lines show the blocks around it. Its line is left
// open for a routine modifier as EndStatement leaves every statement's.
void TFormatter::DoEmptyStatement() {
  const std::size_t gap = InParamList ? 1 : static_cast<std::size_t>(Indent.Length);
  if (!Target.HasFarRoom() || OutputEnded) return WriteAfterGap(gap, Token, !NextIsModifierWord());
  WriteAfterGap(gap, Token, false);
  LineEndPending = 1;
}
