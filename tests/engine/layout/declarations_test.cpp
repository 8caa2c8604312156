// Layout of section keywords, routine headings with their divider lines, and the two halves of a unit.
#include "engine/layout_case.h"

namespace {

using layout::Case;

constexpr std::string_view ProgramSource =
    "program Demo;\r\n"
    "uses Crt;\r\n"
    "const Max = 10;\r\n"
    "var i: Integer;\r\n"
    "procedure Show(n: Integer);\r\n"
    "var s: string;\r\n"
    "begin\r\n"
    "  Str(n, s);\r\n"
    "  Writeln(s);\r\n"
    "end;\r\n"
    "function Twice(x: Integer): Integer;\r\n"
    "begin\r\n"
    "  Twice := x * 2;\r\n"
    "end;\r\n"
    "begin\r\n"
    "  for i := 1 to Max do Show(Twice(i));\r\n"
    "end.\r\n";

constexpr std::string_view UnitSource =
    "unit Geo;\r\n"
    "interface\r\n"
    "uses Dos;\r\n"
    "type TPoint = record x, y: Integer; end;\r\n"
    "procedure Shift(var p: TPoint; dx: Integer);\r\n"
    "function Dist(const a, b: TPoint): Real;\r\n"
    "implementation\r\n"
    "var Count: Word;\r\n"
    "procedure Shift(var p: TPoint; dx: Integer);\r\n"
    "begin\r\n"
    "  p.x := p.x + dx;\r\n"
    "end;\r\n"
    "function Dist(const a, b: TPoint): Real;\r\n"
    "begin\r\n"
    "  Dist := Sqrt(Sqr(a.x - b.x) + Sqr(a.y - b.y));\r\n"
    "end;\r\n"
    "begin\r\n"
    "  Count := 0;\r\n"
    "end.\r\n";

const Case WholeFileCases[] = {
    {"ProgramWithDivider", ProgramSource, {},
     "program\r\n"
     "  Demo;\r\n"
     "\r\n"
     "uses\r\n"
     "  CRT;\r\n"
     "\r\n"
     "const\r\n"
     "  Max = 10;\r\n"
     "\r\n"
     "var\r\n"
     "  i : Integer;\r\n"
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure Show ( n : Integer );\r\n"
     "var\r\n"
     "  s : string;\r\n"
     "\r\n"
     "begin\r\n"
     "  Str ( n, s );\r\n"
     "  Writeln ( s );\r\n"
     "end;\r\n"
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "function Twice ( x : Integer ) : Integer;\r\n"
     "begin\r\n"
     "  Twice := x * 2;\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "  for i := 1 to Max do\r\n"
     "    Show ( Twice ( i ) );\r\n"
     "end.\r\n"},
    {"ProgramWithoutDivider", ProgramSource, layout::NoDivider(),
     "program\r\n"
     "  Demo;\r\n"
     "\r\n"
     "uses\r\n"
     "  CRT;\r\n"
     "\r\n"
     "const\r\n"
     "  Max = 10;\r\n"
     "\r\n"
     "var\r\n"
     "  i : Integer;\r\n"
     "\r\n"
     "procedure Show ( n : Integer );\r\n"
     "var\r\n"
     "  s : string;\r\n"
     "\r\n"
     "begin\r\n"
     "  Str ( n, s );\r\n"
     "  Writeln ( s );\r\n"
     "end;\r\n"
     "\r\n"
     "function Twice ( x : Integer ) : Integer;\r\n"
     "begin\r\n"
     "  Twice := x * 2;\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "  for i := 1 to Max do\r\n"
     "    Show ( Twice ( i ) );\r\n"
     "end.\r\n"},
    // Interface headings: one empty line before the first only, no dividers.
    {"UnitWithDivider", UnitSource, {},
     "unit\r\n"
     "  Geo;\r\n"
     "\r\n"
     "interface\r\n"
     "\r\n"
     "uses\r\n"
     "  Dos;\r\n"
     "\r\n"
     "type\r\n"
     "  TPoint = \r\n"
     "    record\r\n"
     "      x, y : Integer;\r\n"
     "    end;\r\n"
     "\r\n"
     "procedure Shift ( var p : TPoint; dx : Integer );\r\n"
     "function Dist ( const a, b : TPoint ) : Real;\r\n"
     "\r\n"
     "implementation\r\n"
     "\r\n"
     "var\r\n"
     "  Count : Word;\r\n"
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure Shift ( var p : TPoint; dx : Integer );\r\n"
     "begin\r\n"
     "  p.x := p.x + dx;\r\n"
     "end;\r\n"
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "function Dist ( const a, b : TPoint ) : Real;\r\n"
     "begin\r\n"
     "  Dist := Sqrt ( Sqr ( a.x - b.x ) + Sqr ( a.y - b.y ) );\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "  Count := 0;\r\n"
     "end.\r\n"},
    {"UnitWithoutDivider", UnitSource, layout::NoDivider(),
     "unit\r\n"
     "  Geo;\r\n"
     "\r\n"
     "interface\r\n"
     "\r\n"
     "uses\r\n"
     "  Dos;\r\n"
     "\r\n"
     "type\r\n"
     "  TPoint = \r\n"
     "    record\r\n"
     "      x, y : Integer;\r\n"
     "    end;\r\n"
     "\r\n"
     "procedure Shift ( var p : TPoint; dx : Integer );\r\n"
     "function Dist ( const a, b : TPoint ) : Real;\r\n"
     "\r\n"
     "implementation\r\n"
     "\r\n"
     "var\r\n"
     "  Count : Word;\r\n"
     "\r\n"
     "procedure Shift ( var p : TPoint; dx : Integer );\r\n"
     "begin\r\n"
     "  p.x := p.x + dx;\r\n"
     "end;\r\n"
     "\r\n"
     "function Dist ( const a, b : TPoint ) : Real;\r\n"
     "begin\r\n"
     "  Dist := Sqrt ( Sqr ( a.x - b.x ) + Sqr ( a.y - b.y ) );\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "  Count := 0;\r\n"
     "end.\r\n"},
};

const Case SectionCases[] = {
    {"ProgramFirst", "program P;", {},
     "program\r\n"
     "  P;\r\n"},
    {"UnitFirst", "unit U;", {},
     "unit\r\n"
     "  U;\r\n"},
    // LIBRARY is no exception to the empty line before a section keyword.
    {"LibraryFirst", "library L; begin end.", {},
     "\r\n"
     "library\r\n"
     "  L;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"TwoRoutinesWithDivider", "procedure A; begin end; procedure B; begin end;", {},
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure A;\r\n"
     "begin\r\n"
     "end;\r\n"
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure B;\r\n"
     "begin\r\n"
     "end;\r\n"},
    {"TwoRoutinesWithoutDivider", "procedure A; begin end; procedure B; begin end;",
     layout::NoDivider(),
     "\r\n"
     "procedure A;\r\n"
     "begin\r\n"
     "end;\r\n"
     "\r\n"
     "procedure B;\r\n"
     "begin\r\n"
     "end;\r\n"},
    // A nested routine comes back to the left margin like the one enclosing it.
    {"NestedRoutine", "procedure Outer; procedure Inner; begin end; begin Inner; end;", {},
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure Outer;\r\n"
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure Inner;\r\n"
     "begin\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "  Inner;\r\n"
     "end;\r\n"},
    // A procedural type keeps the section's indentation and line; the VAR after it still
    // gets its empty line.
    {"ProceduralType", "type TProc = procedure(x: Integer); var p: TProc;", {},
     "\r\n"
     "type\r\n"
     "  TProc = procedure ( x : Integer );\r\n"
     "\r\n"
     "var\r\n"
     "  p : TProc;\r\n"},
    {"ProceduralFunctionType", "type TF = function(x: Integer): Integer;", layout::NoDivider(),
     "\r\n"
     "type\r\n"
     "  TF = function ( x : Integer ) : Integer;\r\n"},
    // After a colon the routine keyword is taken for a heading.
    {"RoutineKeywordAfterColonWithDivider", "var f: procedure(x: Integer);", {},
     "\r\n"
     "var\r\n"
     "  f :\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure ( x : Integer );\r\n"},
    {"RoutineKeywordAfterColonWithoutDivider", "var f: procedure(x: Integer);",
     layout::NoDivider(),
     "\r\n"
     "var\r\n"
     "  f :\r\n"
     "procedure ( x : Integer );\r\n"},
    {"RoutineKeywordInsideParentheses", "procedure Run(p: procedure);", layout::NoDivider(),
     "\r\n"
     "procedure Run ( p :\r\n"
     "procedure );\r\n"},
    {"SecondSectionOfRoutine", "procedure P; var a: Integer; const b = 1; begin end;", {},
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure P;\r\n"
     "var\r\n"
     "  a : Integer;\r\n"
     "\r\n"
     "const\r\n"
     "  b = 1;\r\n"
     "\r\n"
     "begin\r\n"
     "end;\r\n"},
    // A heading without a body of its own leaves the next section keyword unseparated.
    {"SectionAfterForwardHeading", "procedure P; forward; var x: Integer;", {},
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure P; forward;\r\n"
     "var\r\n"
     "  x : Integer;\r\n"},
    {"SectionsIndentWidthFour", "program P; const a = 1; label 9;", layout::Indented(4),
     "program\r\n"
     "    P;\r\n"
     "\r\n"
     "const\r\n"
     "    a = 1;\r\n"
     "\r\n"
     "label\r\n"
     "    9;\r\n"},
};

class WholeFileLayout : public testing::TestWithParam<Case> {};
class DeclarationLayout : public testing::TestWithParam<Case> {};

TEST_P(WholeFileLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }
TEST_P(DeclarationLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, WholeFileLayout, testing::ValuesIn(WholeFileCases),
                         layout::CaseName);
INSTANTIATE_TEST_SUITE_P(Examples, DeclarationLayout, testing::ValuesIn(SectionCases),
                         layout::CaseName);

}  // namespace
