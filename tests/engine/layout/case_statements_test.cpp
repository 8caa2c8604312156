// Layout of CASE statements, their labels, and the variant parts of record types.
#include <algorithm>
#include <cctype>

#include "engine/layout_case.h"

namespace {

using layout::Case;

const Case StatementCases[] = {
    {"LabelsRangesBlockAndElse",
     "case x of 1: y:=2; 'a'..'z','_': begin ok:=True; end; else y:=3; end;",
     {},
     "case x of\r\n"
     "  1:\r\n"
     "    y := 2;\r\n"
     "  'a'..'z', '_':\r\n"
     "    begin\r\n"
     "      ok := True;\r\n"
     "    end;\r\n"
     "  else\r\n"
     "    y := 3;\r\n"
     "end;\r\n"},
    {"BranchWithoutSemicolon", "case x of 1: y:=2 end;", {},
     "case x of\r\n"
     "  1:\r\n"
     "    y := 2\r\n"
     "end;\r\n"},
    {"EmptyBranch", "case k of 0: ; end;", {},
     "case k of\r\n"
     "  0:\r\n"
     ";\r\n"
     "end;\r\n"},
    {"SelectorEndingInSpace", "case Ord(c) of 1: x; end;", {},
     "case Ord ( c ) of\r\n"
     "  1:\r\n"
     "    x;\r\n"
     "end;\r\n"},
    {"CharacterLabelList", "case c of 'a'..'z', '_': x; end;", {},
     "case c of\r\n"
     "  'a'..'z', '_':\r\n"
     "    x;\r\n"
     "end;\r\n"},
    {"NumberLabelList", "case n of 1..5, 7: y; end;", {},
     "case n of\r\n"
     "  1..5, 7:\r\n"
     "    y;\r\n"
     "end;\r\n"},
    {"NestedCase", "case x of 1: case y of 2: z; end; 3: w; end;", {},
     "case x of\r\n"
     "  1:\r\n"
     "    case y of\r\n"
     "      2:\r\n"
     "        z;\r\n"
     "    end;\r\n"
     "  3:\r\n"
     "    w;\r\n"
     "end;\r\n"},
    // Every statement of the ELSE part is one level deeper than the ELSE.
    {"ElsePartOfTwoStatements", "case x of 1: y:=2; else y:=3; z:=4; end;", {},
     "case x of\r\n"
     "  1:\r\n"
     "    y := 2;\r\n"
     "  else\r\n"
     "    y := 3;\r\n"
     "    z := 4;\r\n"
     "end;\r\n"},
    {"ElsePartWithAnIfAndAStatement", "case x of 1: y; else if a then b else c; d; end;", {},
     "case x of\r\n"
     "  1:\r\n"
     "    y;\r\n"
     "  else\r\n"
     "    if a then\r\n"
     "      b\r\n"
     "    else\r\n"
     "      c;\r\n"
     "    d;\r\n"
     "end;\r\n"},
    {"ColonInsideParenthesesIsNoLabel", "case x of 1: WriteLn(x:5); end;", {},
     "case x of\r\n"
     "  1:\r\n"
     "    Writeln ( x : 5 );\r\n"
     "end;\r\n"},
    {"InsideBlockIndentWidthThree", "begin case x of 1: y:=2; end; end.", layout::Indented(3),
     "\r\n"
     "begin\r\n"
     "   case x of\r\n"
     "      1:\r\n"
     "         y := 2;\r\n"
     "   end;\r\n"
     "end."},
};

// A variant part has no END of its own: the record's END closes it.
const Case VariantCases[] = {
    // The last variant's ") " loses its space, and the record writes its own line end
    // before END, hence the empty line.
    {"LastVariantEndsWithParenthesis",
     "type R = record x: Integer; case Tag: Integer of 1: (a: Integer); 2: (b: Real; c: Char) end;",
     {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      x : Integer;\r\n"
     "      case Tag : Integer of\r\n"
     "        1 : ( a : Integer );\r\n"
     "        2 : ( b : Real; c : Char )\r\n"
     "\r\n"
     "    end;\r\n"},
    // The last variant keeps its optional semicolon, and END follows on the next line.
    {"LastVariantEndsWithSemicolon",
     "type R = record case Boolean of True: (p: Pointer); False: (q: Word); end;",
     {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Boolean of\r\n"
     "        True : ( p : Pointer );\r\n"
     "        False : ( q : Word );\r\n"
     "    end;\r\n"},
    // A directive that closes a conditional block just before END is kept whole: after a
    // semicolon at the level of "case", after a parenthesis behind one space.
    {"DirectiveBeforeEndAfterSemicolon",
     "type R = record case Integer of 1: (a: Integer); {$IFDEF X} 2: (b: Char); {$ENDIF} end;",
     {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Integer of\r\n"
     "        1 : ( a : Integer );\r\n"
     "        {$IFDEF X}\r\n"
     "        2 : ( b : Char );\r\n"
     "      {$ENDIF}\r\n"
     "\r\n"
     "    end;\r\n"},
    {"DirectiveBeforeEndAfterParenthesis",
     "type R = record case Integer of 1: (a: Integer); 2: (b: Char) {$ENDIF} end;",
     {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Integer of\r\n"
     "        1 : ( a : Integer );\r\n"
     "        2 : ( b : Char )  {$ENDIF}\r\n"
     "\r\n"
     "    end;\r\n"},
    // After a semicolon a lone one writes nothing.
    {"DoubledSemicolonBeforeEnd", "type R = record case Integer of 1: (a: Char);; end;", {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Integer of\r\n"
     "        1 : ( a : Char );\r\n"
     "    end;\r\n"},
    // The token after a variant's ";" settles that line before the look past it: a
    // modifier keeps it open, a parenthesis left open goes on behind one space, one
    // closed at once is indented.
    {"ModifierBeforeEnd", "type r = record case t: integer of 1: (a: x); far end;", {},
     "\r\n"
     "type\r\n"
     "  r = \r\n"
     "    record\r\n"
     "      case t : Integer of\r\n"
     "        1 : ( a : x );      far\r\n"
     "\r\n"
     "    end;\r\n"},
    {"VariantOpensParenthesis", "type r = record case t: integer of 1: (a: x); (b: y; c: z) end;", {},
     "\r\n"
     "type\r\n"
     "  r = \r\n"
     "    record\r\n"
     "      case t : Integer of\r\n"
     "        1 : ( a : x ); ( b : y; c : z )\r\n"
     "\r\n"
     "    end;\r\n"},
    {"VariantClosesWhatItOpens", "type r = record case t: integer of 1: (a: x); ()(b: y); 2: (c) end;", {},
     "\r\n"
     "type\r\n"
     "  r = \r\n"
     "    record\r\n"
     "      case t : Integer of\r\n"
     "        1 : ( a : x );        ( ) ( b : y );\r\n"
     "        2 : ( c )\r\n"
     "\r\n"
     "    end;\r\n"},
    // The empty token at the end writes nothing; the record ends with its indentation.
    {"TextEndsInsideVariantPart", "type R = record case Integer of 1: (a: Char); ", {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Integer of\r\n"
     "        1 : ( a : Char );\r\n"
     "\r\n"
     "    "},
};

class CaseStatementLayout : public testing::TestWithParam<Case> {};
class VariantPartLayout : public testing::TestWithParam<Case> {};

TEST_P(CaseStatementLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }
TEST_P(VariantPartLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, CaseStatementLayout, testing::ValuesIn(StatementCases),
                         layout::CaseName);
INSTANTIATE_TEST_SUITE_P(Examples, VariantPartLayout, testing::ValuesIn(VariantCases),
                         layout::CaseName);

// The characters that are not blanks, upper-cased, without semicolons: what must survive
// any layout apart from the dropped optional semicolon before a record's END.
std::string Substance(std::string_view Text) {
  std::string Kept;
  for (char C : Text) {
    if (C == ' ' || C == '\r' || C == '\n' || C == '\t' || C == ';') continue;
    Kept += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  }
  return Kept;
}

// After a nested variant part the outer one reads on past the record's END and stops at
// some later token; that token, whatever it is, must reach the output whole.
TEST(VariantPartLayout, NestedVariantPartLosesNoText) {
  const char* Inputs[] = {
      "type R = record case a: Integer of 1: (b: Integer; case c: Boolean of True: (d: Char)) "
      "end; begin x := 12 end.",
      "type R = record case a: Integer of 1: (b: Integer; case c: Boolean of True: (d: Char)); "
      "end; var v: R; begin v.b := 345 end.",
      "type R = record case a: Integer of 1: (case c: Boolean of True: (d: Char)) {$ENDIF} "
      "end; const k = 7;",
  };
  for (const char* Input : Inputs) {
    SCOPED_TRACE(Input);
    const FormatResult Result = FormatWithErrors(Input);
    EXPECT_TRUE(Result.Errors.empty());
    EXPECT_EQ(Substance(Result.Output), Substance(Input)) << layout::Visible(Result.Output);
  }
}

}  // namespace
