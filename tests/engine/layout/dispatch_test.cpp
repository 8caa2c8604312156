// Tests of the dispatcher's default path and the indentation primitives, as whole output bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/memory_formatter.h"

namespace {

struct LayoutCase {
  const char* Name;
  std::string Input;
  std::string Expected;
  FormatSettings Settings = {};
};

class DefaultPathTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DefaultPathTest, Output) {
  const LayoutCase& C = GetParam();
  const FormatResult R = FormatWithErrors(C.Input, C.Settings);
  EXPECT_EQ(R.Output, C.Expected) << "input: " << C.Input;
  EXPECT_TRUE(R.Errors.empty());
}

const std::string LongText(300, 'q');

INSTANTIATE_TEST_SUITE_P(
    Dispatch, DefaultPathTest,
    ::testing::Values(
        // Statement ends and the first token of the text.
        LayoutCase{"FirstTokenGetsLeadingSpace", "x:=1;", " x := 1;\r\n"},
        LayoutCase{"StatementPerLine", "x:=1;y:=2;", " x := 1;\r\ny := 2;\r\n"},
        LayoutCase{"SemicolonWrittenAlone", "x := 1 ;", " x := 1;\r\n"},
        LayoutCase{"EmptyStatement", "x:=1;;", " x := 1;\r\n;\r\n"},
        // Modifier words keep the line open.
        LayoutCase{"ModifierLookAhead", "; far; forward;", "; far; forward;\r\n"},
        LayoutCase{"ModifiersAfterWord", "x; far; forward;", " x; far; forward;\r\n"},
        LayoutCase{"IdentifierSpelledLikeModifier", "x:=1;Near:=2;", " x := 1; near := 2;\r\n"},
        // What follows the ";" is looked at past blanks and comments, whatever it is.
        LayoutCase{"ModifierAfterCommentAndLineEnd", "p; {c}\r\n  FAR;", " p; far;\r\n"},
        LayoutCase{"LongerWordIsNoModifier", "p;farther;", " p;\r\nfarther;\r\n"},
        LayoutCase{"UnderscoreWordIsNoModifier", "p;_far;", " p;\r\n_far;\r\n"},
        LayoutCase{"EveryModifierInAnyCase", "p;NEAR;Virtual;assembler;INTERRUPT;External;Forward;",
                   " p; near; virtual; Assembler; interrupt; external; forward;\r\n"},
        // The same first letters, other lengths; the same lengths, other first letters.
        LayoutCase{"ShorterOrLongerWordsAreNoModifiers", "p;fa;interrupts;virtua;",
                   " p;\r\nfa;\r\ninterrupts;\r\nvirtua;\r\n"},
        LayoutCase{"OtherWordsOfModifierLengthsAreNoModifiers", "p;bar;gear;",
                   " p;\r\nBar;\r\ngear;\r\n"},
        LayoutCase{"OperatorAfterSemicolon", "p;(far);", " p;\r\n (  far );\r\n"},
        LayoutCase{"NothingAfterSemicolon", "p; ", " p;\r\n"},
        LayoutCase{"SemicolonEndsText", "p;", " p;\r\n"},
        // A statement that starts with a parenthesis it leaves open goes on as a
        // parameter list (one space), one that closes it in the same run does not.
        LayoutCase{"StatementOpensParenthesis", "p;(q)(r;", " p;\r\n ( q ) ( r;"},
        LayoutCase{"StatementClosesThenOpensParenthesis", "p;)(q;", " p;\r\n) ( q;"},
        LayoutCase{"ParenthesisAfterComment", "p; (* c *) (q", " p;\r\n ( q"},
        // The modifier after an empty branch, and as the last token of a block.
        LayoutCase{"ModifierAfterEmptyBranch", "if a then ; far", "if a then\r\n; far"},
        LayoutCase{"ModifierEndsTextInBlock", "begin p; far", "\r\nbegin\r\n  p;far"},
        // Inside parentheses.
        LayoutCase{"ParameterListSemicolons", "f(a: Integer; b: Char);",
                   " f ( a : Integer; b : Char );\r\n"},
        LayoutCase{"SectionWordsInsideParentheses", "f(var a: Integer; const b: Char);",
                   " f ( var a : Integer; const b : Char );\r\n"},
        LayoutCase{"CallArguments", "Foo(a, b);", " Foo ( a, b );\r\n"},
        LayoutCase{"ColonInsideParentheses", "WriteLn(x:5);", " Writeln ( x : 5 );\r\n"},
        LayoutCase{"Expression", "p:=(a+b)*c;", " p := ( a + b ) * c;\r\n"},
        LayoutCase{"CallsInList", "f(x),g(y);", " f ( x ), g ( y );\r\n"},
        LayoutCase{"IndexAssign", "A[1]:=2;", " A [ 1 ]:= 2;\r\n"},
        LayoutCase{"Comparison", "a:=b<>c;", " a := b <> c;\r\n"},
        // Qualified names, ranges and numbers.
        LayoutCase{"QualifiedName", "r.x:=1;", " r.x := 1;\r\n"},
        LayoutCase{"Range", "a: 1..10;", " a : 1..10;\r\n"},
        LayoutCase{"PointerChain", "p:=Obj.Field^.Next;", " p := Obj.Field^.Next;\r\n"},
        LayoutCase{"Exponent", "x:=1.5e-3;", " x := 1.5e-3;\r\n"},
        LayoutCase{"CodesHexAddress", "#13#10 $FF @P", " #13#10 $FF @P"},
        // String pieces.
        LayoutCase{"TouchingStringPieces", "s:='a''b';", " s := 'a''b';\r\n"},
        LayoutCase{"DoubledQuote", "s:='It''s';", " s := 'It''s';\r\n"},
        LayoutCase{"StringWithCharCodes", "s:='a'#13#10'b';", " s := 'a'#13#10'b';\r\n"},
        LayoutCase{"StringWithCaretCode", "s:='x'^M;", " s := 'x'^M;\r\n"},
        LayoutCase{"CharCodeThenString", "s:=#7'y';", " s := #7'y';\r\n"},
        LayoutCase{"CaretBracketThenString", "SendString(^['[D');", " SendString ( ^['[D' );\r\n"},
        // Codes that end in no word character run on into the next code: a space
        // between them would end the string there.
        LayoutCase{"CaretCodesAfterCaretCodes", "s:='a'^]^r'b'+^[^]#13;", " s := 'a'^]^r'b' + ^[^]#13;\r\n"},
        LayoutCase{"LongLiteralWrittenWhole", "s:='" + LongText + "';", " s := '" + LongText + "';\r\n"},
        // Tokens of sixteen bytes and longer at each kind of gap: after a word, an
        // operator, a "(", a "," and a ".", and at the start of a statement's line.
        LayoutCase{"LongNamesAtEveryGap",
                   "begin x:=1; Abcdefghijklmnopq:=Abcdefghijklmnop.Abcdefghijklmnopq end.",
                   "\r\nbegin\r\n  x := 1;\r\n  Abcdefghijklmnopq := Abcdefghijklmnop.Abcdefghijklmnopq\r\nend."},
        LayoutCase{"LongNamesInParentheses", "f(Abcdefghijklmnopq,Abcdefghijklmnopqrstuvwxyz012345);",
                   " f ( Abcdefghijklmnopq, Abcdefghijklmnopqrstuvwxyz012345 );\r\n"},
        LayoutCase{"LongNameAfterWord", "x:=1 Abcdefghijklmnopq", " x := 1 Abcdefghijklmnopq"},
        LayoutCase{"LiteralsOfThirtyTwoAndThirtyThreeBytes",
                   "s:='abcdefghijklmnopqrstuvwxyz0123'+'abcdefghijklmnopqrstuvwxyz01234';",
                   " s := 'abcdefghijklmnopqrstuvwxyz0123' + 'abcdefghijklmnopqrstuvwxyz01234';\r\n"},
        // The end of the text.
        // A literal open to the end of the text (written whole, nothing after it)
        // after a space, an operator and a statement end; a closed one at the end.
        LayoutCase{"OpenLiteralAfterWord", "x 'ab", " x 'ab"},
        LayoutCase{"OpenLiteralAfterOperator", "x := 'a b", " x := 'a b"},
        LayoutCase{"OpenLiteralStartsStatement", "x := y; 'ab", " x := y;\r\n'ab"},
        LayoutCase{"OpenLiteralAfterCode", "x := 'a'#13'b", " x := 'a'#13'b"},
        LayoutCase{"ClosedLiteralAtEnd", "x := 'ab'", " x := 'ab'"},
        // Laid out as a body, inside a block whose end then writes nothing.
        LayoutCase{"OpenLiteralAsLoopBody", "begin while x do 'ab", "\r\nbegin\r\n  while x do\r\n    'ab"},
        LayoutCase{"OpenLiteralAsBranch", "begin if x then 'a b", "\r\nbegin\r\n  if x then\r\n    'a b"},
        LayoutCase{"EmptyTokenAfterWord", "x:=1 ", " x := 1 "},
        LayoutCase{"EmptyTokenAfterComment", "x := y {done}", " x := y "},
        LayoutCase{"EmptyTokenAfterSemicolon", "x:=1;  { done }", " x := 1;\r\n"},
        LayoutCase{"EndDotThenLineEnd", "end.\r\n", " end.\r\n"},
        LayoutCase{"EmptyInput", "", ""},
        LayoutCase{"CommentsOnly", "{ a } (* b *)", " "},
        // Two texts never run together.
        LayoutCase{"DotsKeptApart", "end. ...", " end. ..."},
        LayoutCase{"DotThenRangeKeptApart", "a. ..b", " a. ..b"},
        // Each construct closes at its word in any case, the assembler block too.
        LayoutCase{"ClosingWordsInAnyCase",
                   "begin repeat x UnTiL y; while a Do b; if c ThEn d; case e Of 1: f EnD; asm mov ax, 1 EnD End.",
                   "\r\nbegin\r\n  repeat\r\n    x\r\n  until y;\r\n  while a do\r\n    b;\r\n  if c then\r\n"
                   "    d;\r\n  case e of\r\n    1:\r\n      f\r\n  end;\r\n  asm\r\n      MOV ax, 1\r\n  end\r\nend."},
        // The re-casing rules on the way out.
        LayoutCase{"KeywordSpelling", "x:=nil;", " x := NIL;\r\n"},
        LayoutCase{"UpperKeywordsFirstCapitalIdentifiers", "myVar:=writeln;", " Myvar := WRITELN;\r\n",
                   FormatSettings{1, 0, 2, true}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Progress is reported once per token read, peeks included (laying a token out adds
// no report at the position its read has just reported). A semicolon peeks at nothing:
// the token read after it settles its line, whatever that token is.
TEST(Dispatch, SemicolonMakesNoLookAhead) {
  struct Case {
    const char* Input;
    long Progress;
  };
  const Case Cases[] = {
      {"a;b;", 4},
      {"f(a;b);", 7},
      {"a;far;", 4},
      {"a;(b);", 6},
  };
  for (const Case& C : Cases) {
    TMemoryFormatter F;
    F.Volume.Files[F.InName] = C.Input;
    F.Run();
    EXPECT_EQ(F.ProgressCalls, C.Progress) << C.Input;
  }
}

TEST(Layout, DeeperStopsBeforeOverflowShallowerStopsAtMargin) {
  struct Case {
    std::uint8_t Width;
    int Deepest;
  };
  const Case Cases[] = {{2, 254}, {3, 255}, {10, 250}, {1, 255}};
  for (const Case& C : Cases) {
    TMemoryFormatter F;
    F.IndentWidth = C.Width;
    for (int I = 0; I < 300; ++I) F.Deeper();
    EXPECT_EQ(F.Indent.Length, C.Deepest) << int{C.Width};
    EXPECT_EQ(F.Indent.Text(), std::string(static_cast<std::size_t>(C.Deepest), ' '));
    F.Shallower();
    EXPECT_EQ(F.Indent.Length, C.Deepest - C.Width);
    for (int I = 0; I < 300; ++I) F.Shallower();
    EXPECT_EQ(F.Indent.Length, 0);
    EXPECT_TRUE(F.Indent.Empty());
  }
}

TEST(Layout, ShallowerBelowOneStepChangesNothing) {
  TMemoryFormatter F;
  F.IndentWidth = 4;
  F.Deeper();
  F.IndentWidth = 6;
  F.Shallower();
  EXPECT_EQ(F.Indent.Length, 4);
}

TEST(Layout, ZeroWidthNeverIndents) {
  TMemoryFormatter F;
  F.IndentWidth = 0;
  F.Deeper();
  F.Deeper();
  EXPECT_EQ(F.Indent.Length, 0);
  F.Shallower();
  EXPECT_EQ(F.Indent.Length, 0);
}

TEST(Layout, MarkStatementEndMarksRawToken) {
  TMemoryFormatter F;
  F.RawToken = "then";
  F.MarkStatementEnd();
  EXPECT_EQ(F.RawToken, ";");
}

}  // namespace
