// Layout of compiler directives inside a line of an Object Pascal file, and on lines of their own elsewhere and in Turbo Pascal files.
#include "engine/layout_case.h"

#include "support/stable_format.h"

namespace {

using layout::Case;

using layout::InDialect;

FormatSettings ObjectPascalKeeping() {
  FormatSettings S = InDialect(TDialect::ObjectPascal);
  S.KeepComments = true;
  return S;
}

const Case Cases[] = {
    // A heading's directives chosen by conditions, and a parameter's kind.
    {"InHeadingsAndParameterLists",
     "type T = class function F: Integer; virtual; {$ifdef win}stdcall{$else}cdecl{$endif}; "
     "procedure P({$ifdef fpc}var{$else}out{$endif} X: Integer); end; begin end.",
     InDialect(TDialect::ObjectPascal),
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    class\r\n"
     "      function F : Integer; virtual; {$ifdef win} stdcall {$else} cdecl {$endif};\r\n"
     "      procedure P ( {$ifdef fpc} var {$else} out {$endif} X : Integer );\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // A line that a directive of its own ended starts at the indentation, inside
    // parentheses too (in a Turbo Pascal file it starts with one space).
    {"LineAfterADirectiveInAVariantPart",
     "type TC = record case Integer of 0: {$IFDEF BIG} (A, B: Byte); {$else} (B2, A2: Byte); {$ENDIF} 1: (C: Word); end; begin end.",
     InDialect(TDialect::ObjectPascal),
     "\r\n"
     "type\r\n"
     "  TC = \r\n"
     "    record\r\n"
     "      case Integer of\r\n"
     "        0:\r\n"
     "          {$IFDEF BIG}\r\n"
     "        ( A, B : Byte );\r\n"
     "        {$else}\r\n"
     "        ( B2, A2 : Byte );\r\n"
     "        {$ENDIF}\r\n"
     "        1 : ( C : Word );\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // Inside an expression it stays; between statements it takes its own line.
    {"InAnExpressionAndBetweenStatements",
     "begin s := {$ifdef fpc}'a'{$else}'b'{$endif}; x := 1; {$ifdef a} message := 2; {$endif} end.",
     InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  s := {$ifdef fpc} 'a' {$else} 'b' {$endif};\r\n"
     "  x := 1;\r\n"
     "  {$ifdef a}\r\n"
     "  message := 2;\r\n"
     "  {$endif}\r\n"
     "end."},
    // After a heading's ";" only before a modifier, which stays on the line; with
    // kept comments the same, a comment between staying where it stood.
    {"BeforeAModifier", "procedure p; {$ifdef tp}far;{$endif} begin end; begin end.", InDialect(TDialect::ObjectPascal),
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure p; {$ifdef tp} far;\r\n"
     "{$endif}\r\n"
     "begin\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"BeforeAModifierAfterAKeptComment", "procedure p; {c} {$ifdef tp}far;{$endif} begin end; begin end.",
     ObjectPascalKeeping(),
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure p; {c} {$ifdef tp} far;\r\n"
     "{$endif}\r\n"
     "begin\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // After a list's "," outside parentheses it starts a line: the name it leaves out
    // starts the next; inside parentheses it stays in the line.
    {"AfterAListsComma", "uses {$ifdef unix} cthreads, {$endif} SysUtils; begin P(A, {$ifdef b} B, {$endif} C); end.",
     InDialect(TDialect::ObjectPascal),
     "\r\n"
     "uses\r\n"
     "  {$ifdef unix}\r\n"
     "  cthreads, \r\n"
     "  {$endif}\r\n"
     "  SysUtils;\r\n"
     "\r\n"
     "begin\r\n"
     "  P ( A, {$ifdef b} B, {$endif} C );\r\n"
     "end."},
    // A kept comment after the ",": it trails the line, the directive takes its own.
    {"AfterAListsCommaAndAKeptComment",
     "const A: array[0..1] of R = ((c: 1), {$ifdef aix}\r\n(c: 2), (* AIX *)\r\n{$endif}\r\n(c: 3)); "
     "uses {$ifdef a} B, // b\r\n{$endif} C; begin end.",
     ObjectPascalKeeping(),
     "\r\n"
     "const\r\n"
     "  A : array [ 0..1 ] of R = ( ( c : 1 ), \r\n"
     "  {$ifdef aix}\r\n"
     "  ( c : 2 ), (* AIX *)\r\n"
     "  {$endif}\r\n"
     "  ( c : 3 ) );\r\n"
     "\r\n"
     "uses\r\n"
     "  {$ifdef a}\r\n"
     "  B, // b\r\n"
     "  {$endif}\r\n"
     "  C;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // Turbo Pascal files: the classic layout, every directive on a line of its own.
    {"TurboPascalGivesEachItsLine", "begin s := {$ifdef fpc}'a'{$endif}; end.", InDialect(TDialect::TurboPascal),
     "\r\n"
     "begin\r\n"
     "  s :=   {$ifdef fpc}\r\n"
     "  'a'  {$endif}\r\n"
     ";\r\n"
     "end."},
};

class InlineDirectiveLayout : public testing::TestWithParam<Case> {};

TEST_P(InlineDirectiveLayout, WritesExactBytesAndThemAgain) {
  layout::ExpectLayout(GetParam());
  EXPECT_TRUE(FormatsToItself(GetParam().Expected, GetParam().Settings));
}

INSTANTIATE_TEST_SUITE_P(Examples, InlineDirectiveLayout, testing::ValuesIn(Cases), layout::CaseName);

}  // namespace
