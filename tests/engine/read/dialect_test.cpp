// The dialect decision for a text and its name, and the names an Object Pascal text declares.
#include "engine/read/dialect.h"

#include <gtest/gtest.h>

namespace {

struct DecisionCase {
  const char* Name;
  std::string_view Text;
  std::string_view FileName;
  TDialect Setting;
  bool ObjectPascal;
};

void PrintTo(const DecisionCase& C, std::ostream* Out) { *Out << C.Name; }

constexpr std::string_view ClassText = "type TFoo = class(TObject) end; begin end.";
constexpr std::string_view TryText = "begin try X; finally Y; end; end.";

const DecisionCase Decisions[] = {
    {"ModeObjfpc", "{$mode objfpc}{$H+} program p; begin end.", "p.pas", TDialect::Auto, true},
    {"ModeDelphiUpperCase", "(* head *) {$MODE DELPHI} unit u;", "u.pas", TDialect::Auto, true},
    {"ModeDelphiUnicodeAfterHeading", "program p; {$mode delphiunicode} begin end.", "p.pas", TDialect::Auto, true},
    {"ModeAfterInterface", "unit u; interface {$mode objfpc} type c = class end; implementation end.", "u.pas", TDialect::Auto, true},
    {"ModeSwitch", "{$modeswitch exceptions} begin end.", "", TDialect::Auto, true},
    {"ParenDirective", "(*$mode objfpc*) begin end.", "p.pas", TDialect::Auto, true},
    // Free Pascal takes no mode directive after the heading's declarations begin.
    {"ModeAfterUsesCountsNot", "program p; uses crt; {$mode objfpc} begin end.", "p.pas", TDialect::Auto, false},
    {"CommentedModeCountsNot", "{ {$mode objfpc} } begin end.", "p.pas", TDialect::Auto, false},
    {"StringModeCountsNot", "begin Writeln('{$mode objfpc}') end.", "p.pas", TDialect::Auto, false},
    {"ModeTpWinsOverName", "{$mode tp} begin end.", "p.lpr", TDialect::Auto, false},
    {"TryConstructInPp", TryText, "p.pp", TDialect::Auto, true},
    {"LprName", "begin end.", "src/P.LPR", TDialect::Auto, true},
    {"DprName", "begin end.", "p.dpr", TDialect::Auto, true},
    {"DpkName", "package p; end.", "p.Dpk", TDialect::Auto, true},
    {"ClassConstructInPp", ClassText, "p.pp", TDialect::Auto, true},
    // Free Pascal reads a .pp file, and one in {$mode fpc}, in its own mode: not Turbo
    // Pascal's.
    {"PpNameAlone", "var red: (red, green); begin end.", "p.PP", TDialect::Auto, true},
    {"ModeFpcInPas", "{$mode fpc} begin end.", "p.pas", TDialect::Auto, true},
    {"ModeTpInPp", "{$mode tp} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeIsoInPp", "{$mode iso} begin end.", "p.pp", TDialect::Auto, false},
    {"TryConstructWithoutName", TryText, "", TDialect::Auto, true},
    {"PropertyConstruct", "type T = object property X: Integer read F; end; begin end.", "", TDialect::Auto, true},
    {"InitializationConstruct", "unit u; interface implementation initialization X := 1; end.", "u.inc", TDialect::Auto, true},
    {"MethodPointerConstruct", "type TProc = procedure of object; begin end.", "p.pp", TDialect::Auto, true},
    {"MethodPointerInPasCountsNot", "type TProc = procedure of object; begin end.", "p.pas", TDialect::Auto, false},
    // Turbo Pascal's own extension: its programs use these words as names.
    {"ConstructsInPasCountNot", ClassText, "p.pas", TDialect::Auto, false},
    {"TryAsNameCountsNot", "var try: Integer; begin try := 1; except := 2 end.", "", TDialect::Auto, false},
    {"PropertyAsNameCountsNot", "var property: Integer; begin property := 1 end.", "", TDialect::Auto, false},
    {"ForcedTp", "{$mode objfpc} begin end.", "p.lpr", TDialect::TurboPascal, false},
    {"ForcedObjpas", "begin end.", "p.pas", TDialect::ObjectPascal, true},
};

class DialectDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(DialectDecision, ReadsTheTextAsExpected) {
  const DecisionCase& C = GetParam();
  EXPECT_EQ(dialect::ReadsAsObjectPascal(C.Text, C.FileName, C.Setting), C.ObjectPascal);
}

INSTANTIATE_TEST_SUITE_P(Examples, DialectDecision, testing::ValuesIn(Decisions),
                         [](const testing::TestParamInfo<DecisionCase>& Info) { return std::string(Info.param.Name); });

bool Every(std::string_view) { return true; }

// Where comments nest: as Free Pascal reads the text in its mode, the mode coming from
// the head's directives, else from the name; never under --dialect=tp.
struct NestingCase {
  const char* Name;
  std::string_view Text;
  std::string_view FileName;
  TDialect Setting;
  bool Nested;
};

void PrintTo(const NestingCase& C, std::ostream* Out) { *Out << C.Name; }

const NestingCase Nestings[] = {
    // No mode directive: the name tells Free Pascal's default mode from the others.
    {"PpName", "begin end.", "t.pp", TDialect::Auto, true},
    {"PpNameUpperCase", "begin end.", "DIR/T.PP", TDialect::Auto, true},
    {"LprName", "begin end.", "p.lpr", TDialect::Auto, true},
    {"PasName", "begin end.", "p.pas", TDialect::Auto, false},
    {"DprName", "begin end.", "p.dpr", TDialect::Auto, false},
    {"DpkName", "package p; end.", "p.dpk", TDialect::Auto, false},
    {"IncName", "x := 1; { a } (* b *)", "p.inc", TDialect::Auto, false},
    {"NoName", "begin end.", "", TDialect::Auto, false},
    // Neither name nor mode says: a closer that the flat reading leaves outside every
    // comment, which the nested reading closes, says Free Pascal's default mode.
    {"IncNestedComment", "{ a { b } c } x := 1;", "p.inc", TDialect::Auto, true},
    {"NoNameNestedParenStar", "begin (* a (* b *) c *) end.", "", TDialect::Auto, true},
    {"IncBraceInATurboPascalComment", "{ a { b } x := 1; { c }", "p.inc", TDialect::Auto, false},
    {"IncStrayEitherWay", "{ a { b } } } x := 1;", "p.inc", TDialect::Auto, false},
    {"IncCloserInAStringCountsNot", "x := '}' + '*)'; { a (* b }", "p.inc", TDialect::Auto, false},
    {"PasNestedCommentCountsNot", "{ a { b } c } x := 1;", "p.pas", TDialect::Auto, false},
    {"PpInAFolderName", "begin end.", "src.pp/p.pas", TDialect::Auto, false},
    // The mode directives of the head, over the name.
    {"ModeFpc", "{$mode fpc} begin end.", "p.pas", TDialect::Auto, true},
    {"ModeObjfpc", "{$MODE ObjFPC}{$H+} unit u;", "u.pas", TDialect::Auto, true},
    {"ModeTp", "{$mode tp} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeDelphi", "{$mode delphi} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeDelphiUnicode", "{$mode delphiunicode} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeMacPas", "{$mode macpas} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeIso", "(*$mode iso*) begin end.", "p.pp", TDialect::Auto, false},
    {"ModeAfterHeading", "program p(output); {$mode tp} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeAfterUsesCountsNot", "program p; uses crt; {$mode tp} begin end.", "p.pp", TDialect::Auto, true},
    {"ModeInACommentCountsNot", "{ {$mode tp} } begin end.", "p.pp", TDialect::Auto, true},
    // A comment of the head is read as the mode so far says: here nested, so that the
    // directive behind it counts.
    {"ModeAfterANestedComment", "{ a { b } c } {$mode tp} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeSwitchOn", "{$mode delphi}{$modeswitch nestedcomments} begin end.", "p.pas", TDialect::Auto, true},
    {"ModeSwitchPlus", "{$modeswitch NestedComments+} begin end.", "", TDialect::Auto, true},
    {"ModeSwitchOnWord", "{$mode delphi}{$modeswitch nestedcomments on} begin end.", "p.pas", TDialect::Auto, true},
    {"ModeSwitchMinus", "{$modeswitch nestedcomments-} begin end.", "p.pp", TDialect::Auto, false},
    {"ModeSwitchOff", "{$mode objfpc}{$modeswitch nestedcomments off} begin end.", "p.pas", TDialect::Auto, false},
    {"ModeSwitchOtherCountsNot", "{$modeswitch exceptions} begin end.", "p.pas", TDialect::Auto, false},
    // A later {$mode} sets its own switches, as Free Pascal's does.
    {"ModeAfterModeSwitch", "{$modeswitch nestedcomments}{$mode delphi} begin end.", "p.pas", TDialect::Auto, false},
    // --dialect=tp reads as Turbo Pascal does; --dialect=objpas sets only the layout.
    {"ForcedTp", "{$mode objfpc} begin end.", "p.pp", TDialect::TurboPascal, false},
    {"ForcedObjpasPas", "begin end.", "p.pas", TDialect::ObjectPascal, false},
    {"ForcedObjpasPp", "begin end.", "p.pp", TDialect::ObjectPascal, true},
    {"ForcedObjpasModeFpc", "{$mode fpc} begin end.", "p.pas", TDialect::ObjectPascal, true},
};

class CommentNesting : public testing::TestWithParam<NestingCase> {};

TEST_P(CommentNesting, FollowsTheModeFreePascalReadsTheTextIn) {
  const NestingCase& C = GetParam();
  EXPECT_EQ(dialect::ReadingOf(C.Text, C.FileName, C.Setting).NestedComments, C.Nested);
}

INSTANTIATE_TEST_SUITE_P(Examples, CommentNesting, testing::ValuesIn(Nestings),
                         [](const testing::TestParamInfo<NestingCase>& Info) { return std::string(Info.param.Name); });

// The layout's decision is ReadsAsObjectPascal's, whatever the comments do.
TEST(DialectDecision, ReadingOfAgreesWithReadsAsObjectPascal) {
  for (const DecisionCase& C : Decisions) {
    EXPECT_EQ(dialect::ReadingOf(C.Text, C.FileName, C.Setting).ObjectPascal,
              dialect::ReadsAsObjectPascal(C.Text, C.FileName, C.Setting))
        << C.Name;
  }
}

// A nested comment hides what it holds from the construct test and the declarations.
TEST(DeclaredNames, SkipsNestedCommentsWhole) {
  const std::string_view Text = "type c = ({ a { b } d: Integer; } red); begin end.";
  EXPECT_EQ(dialect::DeclaredNames(Text, true, Every), (std::vector<std::string>{"C", "RED"}));
  EXPECT_TRUE(dialect::ReadsAsObjectPascal("{ a { b } x } begin try X; finally Y; end; end.", "p.pp", TDialect::Auto));
}


// Declarations of every kind are found; uses, statements, the uses clause and the text
// after the final END are not.
TEST(DeclaredNames, FindsTheDeclarationsAndNothingElse) {
  const std::string_view Text =
      "unit Colours; interface uses SysUtils, Classes;\r\n"
      "type TColour = (red, Green); TSet = set of (a1, b1);\r\n"
      "  TBox = class(TObject) private FSize: Integer; published property Size: Integer read FSize; end;\r\n"
      "  generic TList<T> = class end;\r\n"
      "const Max = 10; var v1, v2: TColour;\r\n"
      "procedure TBox.Paint(Canvas: TObject);\r\n"
      "implementation\r\n"
      "procedure TBox.Paint(Canvas: TObject); begin Write(Max); x := y; case v1 of red: ; end; end;\r\n"
      "asm mov eax, ebx end;\r\n"
      "end. type Later = Integer;";
  const std::vector<std::string> Names = dialect::DeclaredNames(Text, false, Every);
  const std::vector<std::string> Expected = {"A1",   "B1",   "CANVAS", "COLOURS", "FSIZE", "GREEN", "MAX",  "PAINT",
                                             "RED",  "SIZE", "TBOX",    "TCOLOUR", "TLIST", "TSET", "V1",
                                             "V2"};
  EXPECT_EQ(Names, Expected);
}

TEST(DeclaredNames, KeepsOnlyWhatMatters) {
  const auto OnlyRed = [](std::string_view Upper) { return Upper == "RED"; };
  EXPECT_EQ(dialect::DeclaredNames("type c = (red, blue); begin end.", false, OnlyRed), std::vector<std::string>{"RED"});
}

}  // namespace
