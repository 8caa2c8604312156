// Object Pascal files: empty statements, a ";" at the level of the statement it stands for and a branch left empty before its block's closing word.
#include "engine/formatter.h"
#include "engine/read/char_classes.h"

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

// «if a then end», «while a do until b», «0: else»: the statement after "then", "do",
// "else" or a case label is empty when the next word closes the block around it.
// Read as the branch, that word left its block to the branch and every line after
// it a level too deep; in an Object Pascal file the branch is left empty and the word
// to its block. (Turbo Pascal files keep the classic layout.) The word is compared
// where it stands: a read ahead would leave its flags behind («then (p^).x := 1»
// would then start inside parentheses).
bool TFormatter::BranchIsEmpty() {
  if (!ObjectPascal) return false;
  const std::int32_t start = SkipAhead(Pos);
  static constexpr std::string_view Words[] = {"END", "ELSE", "UNTIL", "EXCEPT", "FINALLY"};
  for (const std::string_view w : Words) {
    const auto n = static_cast<std::int32_t>(w.size());
    if (start + n > Size || chars::IsNameChar(At(start + n))) continue;
    std::int32_t i = 0;
    while (i < n && chars::Upper[static_cast<std::uint8_t>(At(start + i))] == w[static_cast<std::size_t>(i)]) ++i;
    if (i == n) return true;
  }
  return false;
}
