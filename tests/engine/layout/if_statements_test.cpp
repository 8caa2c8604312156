// Layout of IF ... THEN ... ELSE: the condition on the line of "if", branches one level deeper, "else" alone.
#include "engine/layout_case.h"

namespace {

using layout::Case;

const Case Cases[] = {
    // No "else if" on one line: the inner IF starts the line after "else".
    {"ElseIfChain", "if a then x else if b then y else z;", {},
     "if a then\r\n"
     "  x\r\n"
     "else\r\n"
     "  if b then\r\n"
     "    y\r\n"
     "  else\r\n"
     "    z;\r\n"},
    // The THEN branch is laid out whole, one level deeper, up to its ELSE.
    {"ThenBranchOfSeveralTokens", "if a then x:=1 else y:=2;", {},
     "if a then\r\n"
     "  x := 1\r\n"
     "else\r\n"
     "  y := 2;\r\n"},
    {"ThenBranchOfSeveralTokensInsideBlock", "begin if a then x:=1 else y:=2; end.", {},
     "\r\n"
     "begin\r\n"
     "  if a then\r\n"
     "    x := 1\r\n"
     "  else\r\n"
     "    y := 2;\r\n"
     "end."},
    {"BlockBeforeElse", "if a then begin x:=1; end else y:=2;", {},
     "if a then\r\n"
     "  begin\r\n"
     "    x := 1;\r\n"
     "  end\r\n"
     "else\r\n"
     "  y := 2;\r\n"},
    {"ConditionEndingInSpace", "if (a) and (b) then Exit;", {},
     "if ( a ) AND ( b ) then\r\n"
     "  Exit;\r\n"},
    // The ELSE belongs to the inner IF and stands at its level.
    {"NestedIfWithThenBranchOfSeveralTokens", "if a then if b then x:=1 else y:=2;", {},
     "if a then\r\n"
     "  if b then\r\n"
     "    x := 1\r\n"
     "  else\r\n"
     "    y := 2;\r\n"},
    {"NestedIfWithSingleTokenThenBranch", "if a then if b then Foo else Bar;", {},
     "if a then\r\n"
     "  if b then\r\n"
     "    Foo\r\n"
     "  else\r\n"
     "    Bar;\r\n"},
    {"EmptyThenBranch", "if a then ;", {},
     "if a then\r\n"
     ";\r\n"},
    {"EndElseBeginOnOneSourceLine", "if a then begin x:=1 end else begin y:=2 end;", {},
     "if a then\r\n"
     "  begin\r\n"
     "    x := 1\r\n"
     "  end\r\n"
     "else\r\n"
     "  begin\r\n"
     "    y := 2\r\n"
     "  end;\r\n"},
    {"ElseIfChainIndentWidthFour", "if a then x else if b then y else z;", layout::Indented(4),
     "if a then\r\n"
     "    x\r\n"
     "else\r\n"
     "    if b then\r\n"
     "        y\r\n"
     "    else\r\n"
     "        z;\r\n"},
    // The last token stands in for "then"; the branch is the empty token at the end.
    {"TextEndsInsideCondition", "if a", {},
     "if a\r\n"
     "  "},
    // The branch ends after a ";", and before a ";", ELSE, END, UNTIL, THEN, DO, OF or
    // the text's last token; only blanks differ from laying out its first token alone.
    {"EmptyLoopBodyEndsBranch", "if a then while b do ; x:=1;", {},
     "if a then\r\n"
     "  while b do\r\n"
     ";\r\n"
     "x := 1;\r\n"},
    {"ElseOfInnerIfInCaseArm", "case k of 1: if c then p(1) else q; end;", {},
     "case k of\r\n"
     "  1:\r\n"
     "    if c then\r\n"
     "      p ( 1 ) \r\n"
     "    else\r\n"
     "      q;\r\n"
     "end;\r\n"},
    {"ThreeNestedIfsWithTwoElses", "if a then if b then if c then x else y else z;", {},
     "if a then\r\n"
     "  if b then\r\n"
     "    if c then\r\n"
     "      x\r\n"
     "    else\r\n"
     "      y\r\n"
     "  else\r\n"
     "    z;\r\n"},
    {"BranchEndsBeforeUntil", "repeat if a then x:=1 until b;", {},
     "repeat\r\n"
     "  if a then\r\n"
     "    x := 1\r\n"
     "until b;\r\n"},
    {"BranchEndsBeforeEnd", "begin if a then x:=1 end;", {},
     "\r\n"
     "begin\r\n"
     "  if a then\r\n"
     "    x := 1\r\n"
     "end;\r\n"},
    // Nonsense, but no token is lost: the header's own DO ends the branch.
    {"BranchEndsBeforeDo", "while if a then b do x;", {},
     "while  if a then\r\n"
     "    b do\r\n"
     "  x;\r\n"},
    // The text's last token is left to the caller's loop, at the IF's level.
    {"BranchEndsBeforeLastToken", "if a then x {$I+} y", {},
     "if a then\r\n"
     "  x  {$I+}\r\n"
     "y"},
    {"KeywordsInAnyCaseEndTheBranch", "if a then x:=1 ELSE y:=2; if b then p(1) Else q;", {},
     "if a then\r\n"
     "  x := 1\r\n"
     "else\r\n"
     "  y := 2;\r\n"
     "if b then\r\n"
     "  p ( 1 ) \r\n"
     "else\r\n"
     "  q;\r\n"},
    {"WordsThatBeginLikeClosingWords", "if a then endx:=elsey+untilz+dox+ofx+thenx else y;", {},
     "if a then\r\n"
     "  endx := elsey + untilz + dox + ofx + thenx\r\n"
     "else\r\n"
     "  y;\r\n"},
    {"SemicolonInsideParenthesesGoesOn", "if a then f(x;y) else z;", {},
     "if a then\r\n"
     "  f ( x; y ) \r\n"
     "else\r\n"
     "  z;\r\n"},
    // Object Pascal: a THEN branch ends before the EXCEPT or FINALLY of its TRY; in
    // Turbo Pascal both are names and the branch reads on.
    {"BranchEndsBeforeExceptAndFinally",
     "begin try if a then b except if c then d end; try if a then b finally if c then d end; end.",
     layout::InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  try\r\n"
     "    if a then\r\n"
     "      b\r\n"
     "  except\r\n"
     "    if c then\r\n"
     "      d\r\n"
     "  end;\r\n"
     "  try\r\n"
     "    if a then\r\n"
     "      b\r\n"
     "  finally\r\n"
     "    if c then\r\n"
     "      d\r\n"
     "  end;\r\n"
     "end."},
    {"ExceptAndFinallyAreNamesInTurboPascal", "if a then b := except + finally else c;", {},
     "if a then\r\n"
     "  b := except + finally\r\n"
     "else\r\n"
     "  c;\r\n"},
};

class IfLayout : public testing::TestWithParam<Case> {};

TEST_P(IfLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, IfLayout, testing::ValuesIn(Cases), layout::CaseName);

}  // namespace
