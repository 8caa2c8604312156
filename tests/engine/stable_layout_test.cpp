// Layouts whose output, formatted again, must come out the same: each case byte for byte, then once more.
#include <gtest/gtest.h>

#include "engine/layout_case.h"
#include "support/stable_format.h"

namespace {

using layout::Case;

// A text ending in ";" inside a section gains the indentation of the empty token when
// its output, which ends in a line end, is read again; the inputs that end so carry
// the line end a file has, so that only the layout under test is compared.
const Case StableCases[] = {
    // A token open to the end of the text is the last thing written: on the next run
    // anything behind it would be part of it.
    {"UnterminatedLiteralInNestedBlocks", "begin\r\nbegin\r\nWrite('oops", {},
     "\r\n"
     "begin\r\n"
     "  begin\r\n"
     "    Write ( \r\n"
     "  'oops"},
    {"UnterminatedLiteralInDeclaration", "const x = 'abc", {},
     "\r\n"
     "const\r\n"
     "  x = 'abc"},
    {"UnterminatedDirective", "begin x; {$I foo", {},
     "\r\n"
     "begin\r\n"
     "  x;\r\n"
     "{$I foo"},
    {"UnterminatedParenDirective", "begin x; (*$I foo*", {},
     "\r\n"
     "begin\r\n"
     "  x;\r\n"
     "(*$I foo*"},
    {"UnterminatedAsmString", "asm db \"abc", {},
     "\r\n"
     "asm\r\n"
     "    DB\r\n"
     "\"abc"},
    // Before a record's END the last token loses a trailing space, a literal never.
    {"UnterminatedLiteralKeepsItsSpaceInVariantPart",
     "type R = record case Integer of 1: (a: Char; b: 'x ", {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Integer of\r\n"
     "        1 : ( a : Char; b : 'x "},
    // The last variant keeps its ";", so the record's END follows at once.
    {"VariantPartKeepsLastSemicolon",
     "type R = record case Byte of 0: (a: Byte); 1: (b: Char); end;\r\n", {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Byte of\r\n"
     "        0 : ( a : Byte );\r\n"
     "        1 : ( b : Char );\r\n"
     "    end;\r\n"
     "  "},
    // No space before the last token of a variant part after a "." or inside a string
    // constant: «0.5» and «'a'#13» stay whole.
    {"VariantPartEndAfterFullStop", "type R = record case Byte of 0: (a: Byte); 1: (y: Real) = 0.5 end;\r\n",
     {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Byte of\r\n"
     "        0 : ( a : Byte );\r\n"
     "        1 : ( y : Real ) = 0.5\r\n"
     "\r\n"
     "    end;\r\n"
     "  "},
    {"VariantPartEndContinuesString", "type R = record case Byte of 0: (a: Byte); 1: (y: Char) = 'a'#13 end;\r\n",
     {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Byte of\r\n"
     "        0 : ( a : Byte );\r\n"
     "        1 : ( y : Char ) = 'a'#13\r\n"
     "\r\n"
     "    end;\r\n"
     "  "},
    // «):» is read as «) » and «:», as its written form is read; the ":" is inside
    // parentheses, so no label.
    {"ColonBehindInnerParenthesisInCaseBranch", "case k of 1: Write((x):5); end;", {},
     "case k of\r\n"
     "  1:\r\n"
     "    Write ( ( x ) : 5 );\r\n"
     "end;\r\n"},
    {"ColonBehindCallInCaseBranch", "case k of 1: Write(f(x):5, (y)); 2: z; end;", {},
     "case k of\r\n"
     "  1:\r\n"
     "    Write ( f ( x ) : 5, ( y ) );\r\n"
     "  2:\r\n"
     "    z;\r\n"
     "end;\r\n"},
    // A parenthesis left open before a CASE statement does not hide its labels.
    {"ParenthesisLeftOpenBeforeCase", "x := (a(b); case k of 1: y; end;", {},
     " x := ( a ( b );\r\n"
     "case k of\r\n"
     "  1:\r\n"
     "    y;\r\n"
     "end;\r\n"},
    // Operators keep their written form when the run is cut behind each spaced one.
    {"OperatorRunsAroundParentheses", "p:=(a+b)*c;A[1]:=-(2);", {},
     " p := ( a + b ) * c;\r\n"
     "A [ 1 ]:= - ( 2 );\r\n"},
    // Inside an object type every ")" that ends the line is followed by a space, and
    // the token after it starts the next line at the member level.
    {"ObjectParenthesesInArrayBound", "type T = object a: array[Low(B)..High(B)] of Byte; end;\r\n", {},
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    object\r\n"
     "      a : array [ Low ( B ) \r\n"
     "      ..High ( B ) \r\n"
     "      ] of Byte;\r\n"
     "    end;\r\n"
     "  "},
    {"ObjectParenthesisBeforeComma", "type T = object procedure P(a: Integer), Q; end;\r\n", {},
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    object\r\n"
     "      procedure P ( a : Integer ) \r\n"
     "      , Q;\r\n"
     "    end;\r\n"
     "  "},
    // An assembler ";" at an instruction's start is an empty instruction.
    {"AsmSemicolonAtInstructionStart", "asm ;nop end", {},
     "\r\n"
     "asm\r\n"
     "    ;\r\n"
     "    NOP\r\n"
     "end"},
    {"AsmSemicolonsBetweenInstructions", "asm nop; ;cli end", {},
     "\r\n"
     "asm\r\n"
     "    NOP;\r\n"
     "    ;\r\n"
     "    CLI\r\n"
     "end"},
    // Two double-quoted pieces that touch stay together: the assembler rejects «"a" "b"».
    {"AsmTouchingDoubleQuotedPieces", "asm db \"a\"\"b\" end;", {},
     "\r\n"
     "asm\r\n"
     "    DB \"a\"\"b\"\r\n"
     "end;\r\n"},
    // A UTF-8 byte-order mark stays the text's first bytes, with nothing before it:
    // read as a token it gained a space and a divider, and the compiler refused it.
    {"ByteOrderMarkStaysFirst", "\xEF\xBB\xBFprocedure p; begin end;\r\nbegin p end.\r\n", {},
     "\xEF\xBB\xBF\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure p;\r\n"
     "begin\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "  p\r\n"
     "end.\r\n"},
};

class StableLayout : public testing::TestWithParam<Case> {};

TEST_P(StableLayout, WritesExactBytesAndThemAgain) {
  layout::ExpectLayout(GetParam());
  EXPECT_TRUE(FormatsToItself(GetParam().Expected, GetParam().Settings));
}

INSTANTIATE_TEST_SUITE_P(Examples, StableLayout, testing::ValuesIn(StableCases), layout::CaseName);

// Every further run of a text open to its end gives the same bytes, under every setting.
TEST(StableLayout, UnterminatedLastTokenDoesNotGrow) {
  const char* Inputs[] = {
      "begin\r\nbegin\r\nWrite('oops",
      "program p; begin if a then begin case x of 1: s := 'x",
      "type T = object procedure P; {$IFDEF X",
      "procedure P; assembler; asm mov ax, 1; db \"unterminated",
      "begin x := 'a'#13'b",
  };
  const FormatSettings Other{1, 0, 4, false};
  for (const char* Input : Inputs) {
    for (const FormatSettings& Settings : {FormatSettings{}, Other}) {
      SCOPED_TRACE(Input);
      const TwoRuns Runs = FormatTwice(Input, Settings);
      EXPECT_TRUE(FormatsToItself(Runs.First, Settings));
      EXPECT_EQ(Runs.First, Runs.Second);
    }
  }
}

}  // namespace
