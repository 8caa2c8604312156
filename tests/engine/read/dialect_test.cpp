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
    {"TryConstructWithoutName", TryText, "", TDialect::Auto, true},
    {"PropertyConstruct", "type T = object property X: Integer read F; end; begin end.", "", TDialect::Auto, true},
    {"InitializationConstruct", "unit u; interface implementation initialization X := 1; end.", "u.inc", TDialect::Auto, true},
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
