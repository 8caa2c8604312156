// Layout of compound statements and loops: BEGIN ... END, FOR, WHILE, WITH and REPEAT ... UNTIL.
#include "engine/layout_case.h"

namespace {

using layout::Case;

// A BEGIN at the left margin that follows no routine heading is set off by a line end,
// so every program block here starts with an empty line.
const Case Cases[] = {
    {"EveryLoopKind",
     "begin for i:=1 to 3 do writeln(i); while i>0 do begin i:=i-1 end; "
     "repeat i:=i+1 until i=3; with r do x:=1; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  for i := 1 to 3 do\r\n"
     "    Writeln ( i );\r\n"
     "  while i > 0 do\r\n"
     "    begin\r\n"
     "      i := i - 1\r\n"
     "    end;\r\n"
     "  repeat\r\n"
     "    i := i + 1\r\n"
     "  until i = 3;\r\n"
     "  with r do\r\n"
     "    x := 1;\r\n"
     "end."},
    // The statement-end mark after "begin" lets "end" follow without an empty line.
    {"EmptyBlockInsideBlock", "begin begin end; end.", {},
     "\r\n"
     "begin\r\n"
     "  begin\r\n"
     "  end;\r\n"
     "end."},
    {"LastStatementWithoutSemicolon", "begin begin x:=1 end; end.", {},
     "\r\n"
     "begin\r\n"
     "  begin\r\n"
     "    x := 1\r\n"
     "  end;\r\n"
     "end."},
    // The inner END's line is ended by the outer block before its own END.
    {"NestedBlocks", "begin begin begin end end; end.", {},
     "\r\n"
     "begin\r\n"
     "  begin\r\n"
     "    begin\r\n"
     "    end\r\n"
     "  end;\r\n"
     "end."},
    {"MainBlockAfterDeclarations", "program P; var i: Integer; begin i:=0; end.", {},
     "program\r\n"
     "  P;\r\n"
     "\r\n"
     "var\r\n"
     "  i : Integer;\r\n"
     "\r\n"
     "begin\r\n"
     "  i := 0;\r\n"
     "end."},
    {"BodyRightAfterHeading", "procedure P; begin x:=1 end;", {},
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure P;\r\n"
     "begin\r\n"
     "  x := 1\r\n"
     "end;\r\n"},
    // Without indentation every BEGIN is "at the left margin".
    {"IndentWidthZero", "if a then begin x:=1; end;", layout::Indented(0),
     "if a then\r\n"
     "\r\n"
     "begin\r\n"
     "x := 1;\r\n"
     "end;\r\n"},
    {"Repeat", "repeat i:=i+1 until i=3;", {},
     "repeat\r\n"
     "  i := i + 1\r\n"
     "until i = 3;\r\n"},
    {"RepeatOfSeveralStatementsInsideBlock", "begin repeat a; b until c; end.", {},
     "\r\n"
     "begin\r\n"
     "  repeat\r\n"
     "    a;\r\n"
     "    b\r\n"
     "  until c;\r\n"
     "end."},
    {"NestedLoops", "for i:=1 to 2 do for j:=1 to 2 do x:=1;", {},
     "for i := 1 to 2 do\r\n"
     "  for j := 1 to 2 do\r\n"
     "    x := 1;\r\n"},
    {"NestedLoopsIndentWidthThree", "for i:=1 to 2 do for j:=1 to 2 do x:=1;", layout::Indented(3),
     "for i := 1 to 2 do\r\n"
     "   for j := 1 to 2 do\r\n"
     "      x := 1;\r\n"},
    // The header's last raw token already ends in a space.
    {"HeaderEndingInSpace", "while (a) do x:=1;", {},
     "while ( a ) do\r\n"
     "  x := 1;\r\n"},
    // A statement-end semicolon is written alone, without indentation.
    {"EmptyLoopBody", "while a do ;", {},
     "while a do\r\n"
     ";\r\n"},
    {"WithListAndBlockBody", "with r, s do begin x:=1 end;", {},
     "with r, s do\r\n"
     "  begin\r\n"
     "    x := 1\r\n"
     "  end;\r\n"},
    // The last token read stands in for the missing END.
    {"TextEndsInsideBlock", "begin x:=1", {},
     "\r\n"
     "begin\r\n"
     "  x := \r\n"
     "1"},
    // The last token stands in for "do"; the empty token at the end is the body.
    {"TextEndsInsideLoopHeader", "while a", {},
     "while a\r\n"
     "  "},
    {"StatementsInsideBlock", "begin x:=1;y:=2; end.", {},
     "\r\n"
     "begin\r\n"
     "  x := 1;\r\n"
     "  y := 2;\r\n"
     "end."},
    {"IdentifierSpelledLikeModifierInsideBlock", "begin x:=1;Near:=2; end.", {},
     "\r\n"
     "begin\r\n"
     "  x := 1; near := 2;\r\n"
     "end."},
    // A statement that begins with "(": one space in a Turbo Pascal file, the
    // statement's level in an Object Pascal file, after a ";" as after "then".
    {"ParenthesisStartsStatementTurboPascal", "begin x := 1; (p^).x := 1; if a then (p^).x := 2 end.",
     layout::InDialect(TDialect::TurboPascal),
     "\r\n"
     "begin\r\n"
     "  x := 1;\r\n"
     " ( p^ ).x := 1;\r\n"
     "  if a then\r\n"
     "    ( p^ ).x := 2\r\n"
     "end."},
    {"ParenthesisStartsStatementObjectPascal", "begin x := 1; (p^).x := 1; if a then (p^).x := 2 end.",
     layout::InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  x := 1;\r\n"
     "  ( p^ ).x := 1;\r\n"
     "  if a then\r\n"
     "    ( p^ ).x := 2\r\n"
     "end."},
    // What follows the final END's "." stands as it is.
    {"LineEndAfterFinalEnd", "begin end.\r\n", {},
     "\r\n"
     "begin\r\n"
     "end.\r\n"},
};

class StatementLayout : public testing::TestWithParam<Case> {};

TEST_P(StatementLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, StatementLayout, testing::ValuesIn(Cases), layout::CaseName);

static_assert(sizeof(VELMORA_DIVIDER) == 78 + 1, "the divider line is 78 characters");

}  // namespace
