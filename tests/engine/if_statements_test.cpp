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
    // The look-ahead after the branch's first token sees ":=", so the ELSE reaches the
    // caller's loop, at the level of the "if".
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
};

class IfLayout : public testing::TestWithParam<Case> {};

TEST_P(IfLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, IfLayout, testing::ValuesIn(Cases), layout::CaseName);

}  // namespace
