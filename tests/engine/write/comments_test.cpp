// Kept comments: the reader's records of skipped comments, each rule of the writer that places them, and whole examples.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/write/comments.h"
#include "engine/layout_case.h"
#include "support/hand_reader.h"
#include "support/memory_formatter.h"

namespace {

using layout::Keeping;
using layout::Visible;

// Input lines end in LF; the expected output's lines in CR LF.
std::string Lf(std::initializer_list<std::string_view> Lines) {
  std::string s;
  for (std::string_view l : Lines) (s += l) += '\n';
  return s;
}


// The reader driven by hand, comments recorded.
struct Reader : THandReader {
  explicit Reader(std::string_view Text, bool Object = false) : THandReader(Text, Object) { F.KeepComments = true; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const TComment& C : F.Comments.Pending) t.push_back(C.Text);
    return t;
  }
};

using Texts = std::vector<std::string>;

TEST(CommentRecords, HoldTextAndTheLineEndsAroundEachComment) {
  Reader R("{a}\n{b} (*c*)\nx {d} y");
  R.F.NextToken();
  ASSERT_EQ(R.F.RawToken, "x");
  ASSERT_EQ(R.Texts(), (Texts{"{a}", "{b}", "(*c*)"}));
  const auto& P = R.F.Comments.Pending;
  EXPECT_TRUE(P[0].LineEndBefore);  // it begins the text
  EXPECT_TRUE(P[0].LineEndAfter);
  EXPECT_TRUE(P[1].LineEndBefore);
  EXPECT_FALSE(P[1].LineEndAfter);
  EXPECT_FALSE(P[2].LineEndBefore);
  EXPECT_TRUE(P[2].LineEndAfter);
  R.F.NextToken();
  ASSERT_EQ(R.F.RawToken, "y");
  ASSERT_EQ(P.size(), 4u);
  EXPECT_FALSE(P[3].LineEndBefore);
  EXPECT_FALSE(P[3].LineEndAfter);
}

TEST(CommentRecords, ATextThatEndsAfterACommentEndsItsLine) {
  Reader R("x {a}  ");
  R.F.NextToken();
  R.F.NextToken();
  ASSERT_EQ(R.Texts(), Texts{"{a}"});
  EXPECT_TRUE(R.F.Comments.Pending[0].LineEndAfter);
  EXPECT_FALSE(R.F.Comments.Pending[0].Open);
}

TEST(CommentRecords, AnOpenCommentRunsToTheEnd) {
  for (std::string_view Text : {"x {a\nb", "x (*a*", "x (*)"}) {
    Reader R(Text);
    R.F.NextToken();
    R.F.NextToken();
    ASSERT_EQ(R.F.Comments.Pending.size(), 1u) << Text;
    EXPECT_EQ(R.F.Comments.Pending[0].Text, Text.substr(2));
    EXPECT_TRUE(R.F.Comments.Pending[0].Open) << Text;
  }
}

// Where comments nest, a comment runs to the closer of its outermost level, and one
// whose levels the text does not all close is open.
TEST(CommentRecords, ANestedCommentRunsToItsOutermostCloser) {
  struct {
    std::string_view Text, Comment;
    bool Open;
  } const Cases[] = {
      {"x { a { b } c } y", "{ a { b } c }", false},
      {"x (* a (* b *) c *) y", "(* a (* b *) c *)", false},
      {"x (* a (*) y", "(* a (*)", false},
      {"x { a { b } c", "{ a { b } c", true},
      {"x (* a (* b *)", "(* a (* b *)", true},
  };
  for (const auto& C : Cases) {
    Reader R(C.Text);
    R.F.NestedComments = 1;
    R.F.NextToken();
    R.F.NextToken();
    ASSERT_EQ(R.F.Comments.Pending.size(), 1u) << C.Text;
    EXPECT_EQ(R.F.Comments.Pending[0].Text, C.Comment) << C.Text;
    EXPECT_EQ(R.F.Comments.Pending[0].Open, C.Open) << C.Text;
  }
}

TEST(KeptComments, ANestedCommentIsKeptWholeByteForByte) {
  FormatSettings Pp = Keeping();
  Pp.InName = "T.PP";
  const std::string Input = "begin\n  x := 1; { a {$ifdef} b\n (* c *) { d } }\n  y := 2;\nend.\n";
  const std::string Output = FormatText(Input, Pp);
  EXPECT_EQ(Output, "\r\nbegin\r\n  x := 1; { a {$ifdef} b\r\n (* c *) { d } }\r\n  y := 2;\r\nend.\n");
  EXPECT_EQ(FormatText(Output, Pp), Output);
}

TEST(CommentRecords, KeepTheIndentationOfTheirRead) {
  Reader R("x {a} y");
  R.F.NextToken();
  R.F.Indent.Length = 6;
  R.F.NextToken();
  ASSERT_EQ(R.F.Comments.Pending.size(), 1u);
  EXPECT_EQ(R.F.Comments.Pending[0].IndentLength, 6);
}

TEST(CommentRecords, DirectivesAndCommentsInsideAStringAreNoComments) {
  Reader R("{$I+} (*$R-*) 'a{b}' c");
  for (int I = 0; I < 4; ++I) R.F.NextToken();
  EXPECT_EQ(R.F.RawToken, "c");
  EXPECT_TRUE(R.Texts().empty());
}

// A look-ahead passes the comments first; the real read that passes them again
// records each once, in source order.
TEST(CommentRecords, ALookAheadRecordsNothing) {
  Reader R("x; { p } far {q}; y");
  R.F.NextToken();
  R.F.NextToken();
  ASSERT_EQ(R.F.RawToken, ";");
  EXPECT_EQ(R.F.PeekToken(), "far");
  EXPECT_EQ(R.F.PeekFirstChar(), 'f');
  EXPECT_TRUE(R.Texts().empty());
  R.F.NextToken();
  EXPECT_EQ(R.Texts(), Texts{"{ p }"});
  EXPECT_EQ(R.F.PeekToken(), ";");
  R.F.NextToken();
  R.F.NextToken();
  EXPECT_EQ(R.F.RawToken, "y");
  EXPECT_EQ(R.Texts(), (Texts{"{ p }", "{q}"}));
}

TEST(CommentRecords, TheClosingParenthesisLookAheadRecordsNothing) {
  Reader R("F(a) { c }\n(* d *) b;", /*Object=*/true);
  std::vector<std::string> Tokens;
  for (int I = 0; I < 6 && !R.F.AtEnd(); ++I) {
    R.F.NextToken();
    Tokens.push_back(R.F.RawToken.str());
    if (Tokens.back().rfind(")", 0) == 0) {
      EXPECT_TRUE(R.Texts().empty()) << "recorded by the look-ahead";
    }
  }
  EXPECT_EQ(Tokens.back(), ";");
  EXPECT_EQ(R.Texts(), (Texts{"{ c }", "(* d *)"}));
}

TEST(CommentRecords, NothingIsRecordedWithTheOptionOff) {
  Reader R("x {a} y");
  R.F.KeepComments = false;
  R.F.NextToken();
  R.F.NextToken();
  EXPECT_TRUE(R.Texts().empty());
}

TEST(KeepCommentsSetting, IsOffAfterInit) {
  TMemoryFormatter F;
  EXPECT_FALSE(F.KeepComments);
  F.KeepComments = true;
  F.Init();
  EXPECT_FALSE(F.KeepComments);
}

#define DIV VELMORA_DIVIDER

struct Example {
  const char* Name;
  std::string Input;
  std::string_view Expected;
};

void PrintTo(const Example& E, std::ostream* Out) { *Out << E.Name; }

class KeptExamples : public testing::TestWithParam<Example> {};

TEST_P(KeptExamples, AreLaidOutByteForByteAndFormatToThemselves) {
  const Example& e = GetParam();
  const FormatResult first = FormatWithErrors(e.Input, Keeping());
  EXPECT_TRUE(first.Errors.empty());
  EXPECT_EQ(first.Output, e.Expected) << "actual:\n" << Visible(first.Output) << "\nexpected:\n" << Visible(e.Expected);
  const std::string again = FormatText(first.Output, Keeping());
  EXPECT_EQ(again, first.Output) << "formatted again:\n" << Visible(again);
}

INSTANTIATE_TEST_SUITE_P(
    Issue, KeptExamples,
    testing::Values(
        Example{"TrailingAfterStatement", Lf({"begin", "  x:=1; { one }", "  y:=2;", "end."}),
                "\r\nbegin\r\n  x := 1; { one }\r\n  y := 2;\r\nend.\n"},
        Example{"TrailingAfterThen", Lf({"if a then { yes }", "  x:=1;"}), "if a then { yes }\r\n  x := 1;\r\n"},
        Example{"OwnLineBeforeElseAndEnd",
                Lf({"begin", "  if a then", "    x:=1", "  { no }", "  else", "    x:=2;", "  { done }", "end."}),
                "\r\nbegin\r\n  if a then\r\n    x := 1\r\n  { no }\r\n  else\r\n    x := 2;\r\n  { done }\r\nend.\n"},
        Example{"InsideStatements", Lf({"begin", "  x:=(*old*)2 {c};", "  Foo({a}b);", "end."}),
                "\r\nbegin\r\n  x := (*old*) 2 {c};\r\n  Foo ( {a} b );\r\nend.\n"},
        Example{"BeforeCaseLabels", Lf({"case c of", "{ Home } #71: Go(1);", "{ End }  #79: Go(2);", "end;"}),
                "case c of\r\n  { Home } #71:\r\n    Go ( 1 );\r\n  { End } #79:\r\n    Go ( 2 );\r\nend;\r\n"},
        Example{"ContinuedParameterList", Lf({"begin", "  Foo(a, { first }", "      b); { last }", "end."}),
                "\r\nbegin\r\n  Foo ( a, { first }\r\n    b ); { last }\r\nend.\n"},
        Example{"BeforeThenAndDo", Lf({"if a { why }", "then x:=1;", "while b {c}", "do Dec(b);"}),
                "if a { why } then\r\n  x := 1;\r\nwhile b {c} do\r\n  Dec ( b );\r\n"},
        Example{"OwnLineInsideExpression", Lf({"begin", "  x := a +", "    { mid }", "    b;", "end."}),
                "\r\nbegin\r\n  x := a + \r\n    { mid }\r\n    b;\r\nend.\n"},
        Example{"BeforeFirstToken", Lf({"{ header }", "(* second *) uses Crt;", "begin end."}),
                "{ header }\r\n(* second *)\r\n\r\nuses\r\n  CRT;\r\n\r\nbegin\r\nend.\n"},
        Example{"FormerDividerGivesWay",
                Lf({"procedure P; begin end;", DIV, "{ about Q }", "procedure Q; begin end;"}),
                "\r\n" DIV "\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\n" DIV
                "\r\n\r\n{ about Q }\r\nprocedure Q;\r\nbegin\r\nend;\r\n"},
        Example{"SeveralLines", Lf({"begin", "  { one", "      two }", "  x:=1; (* a", "   b *)", "end."}),
                "\r\nbegin\r\n  { one\r\n      two }\r\n  x := 1; (* a\r\n   b *)\r\nend.\n"},
        Example{"AssemblerLines", Lf({"asm", "  mov ax,1 { load }", "  { call DOS }", "  int 21h", "end;"}),
                "\r\nasm\r\n    MOV ax, 1 { load }\r\n    { call DOS }\r\n    INT 21h\r\nend;\r\n"},
        Example{"CommentTexts", Lf({"begin (* a } b *) x:=1; { c *) d } { $R- } (*) e *)", "end."}),
                "\r\nbegin (* a } b *)\r\n  x := 1; { c *) d } { $R- } (*) e *)\r\nend.\n"},
        // After the final END's "." the rest stands as it is, its comments included.
        Example{"AtTheEnd", "begin end. { eof }\n{ last }\n{ open", "\r\nbegin\r\nend. { eof }\n{ last }\n{ open"},
        Example{"PassedByLookAheads", Lf({"procedure P; { p } far; {f}", "begin end;"}),
                "\r\n" DIV "\r\n\r\nprocedure P; { p } far; {f}\r\nbegin\r\nend;\r\n"}),
    [](const testing::TestParamInfo<Example>& Info) { return std::string(Info.param.Name); });


// Each writer rule on a small text of its own (inputs in LF, outputs in CR LF).
INSTANTIATE_TEST_SUITE_P(
    Rules, KeptExamples,
    testing::Values(
        // The trailing comment goes in front of the held line end.
        Example{"TrailingBeforeHeldLineEnd", "x:=1; {a}\ny:=2;", " x := 1; {a}\r\ny := 2;\r\n"},
        // Several trailing comments, one space apart; none added after a space.
        Example{"TrailingRun", "x:= {a} {b}\n  1;", " x := {a} {b}\r\n  1;\r\n"},
        // Before UNTIL the comment keeps the loop body's level.
        Example{"OwnLineBeforeUntil", "repeat\n  x:=1;\n  { c }\nuntil a;",
                "repeat\r\n  x := 1;\r\n  { c }\r\nuntil a;\r\n"},
        // A group that code followed joins the closing word, at the recorded level.
        Example{"GroupJoinsUntil", "repeat x:=1\n  {c} until a;", "repeat\r\n  x := 1\r\n  {c} until a;\r\n"},
        Example{"OwnLineBeforeCaseElse", "case c of\n 1: x; { one }\n { two }\nelse y;\nend;",
                "case c of\r\n  1:\r\n    x; { one }\r\n  { two }\r\n  else\r\n    y;\r\nend;\r\n"},
        // The rest of a broken line one step deeper, its leading spaces dropped.
        Example{"ContinuedAfterTrailing", "begin\n  x := a + {c}\n  b;\nend.",
                "\r\nbegin\r\n  x := a + {c}\r\n    b;\r\nend."},
        // A piece that ends its line never hangs behind waiting own-line groups: it goes
        // on the next line at the continuation level, also where code followed the
        // comment on its source line.
        Example{"OwnLineBeforeThen", "if a\n{ why }\nthen x:=1;", "if a\r\n    { why }\r\n    then\r\n  x := 1;\r\n"},
        Example{"OwnLineBeforeACaseLabelsColon", "case c of 1\n{c}\n: x;\nend;",
                "case c of\r\n  1\r\n    {c}\r\n    :\r\n    x;\r\nend;\r\n"},
        Example{"TrailingThenOwnLineBeforeASemicolon", "x:=1 {c}\n{d}\n;", " x := 1 {c}\r\n  {d}\r\n  ;\r\n"},
        Example{"OwnLineThenCodeBeforeASemicolon", "begin\n  x:=1\n  { note };\nend.",
                "\r\nbegin\r\n  x := 1\r\n    { note }\r\n    ;\r\nend."},
        // One that begins a line of its own keeps its indentation, its comments with it.
        Example{"OwnLineBeforeAVisibilityWord", "type T = object\n  x: Integer; protected\n  { about }\n  public\nend;\nbegin end.",
                "\r\ntype\r\n  T = \r\n    object\r\n      x : Integer;\r\n      protected\r\n        { about }\r\n"
                "        public\r\n    end;\r\n\r\nbegin\r\nend."},
        Example{"OwnLineGroupsBeforeThen", "if a\n{ one } { two }\n{ three }\nthen x:=1;",
                "if a\r\n    { one } { two }\r\n    { three }\r\n    then\r\n  x := 1;\r\n"},
        Example{"OwnLineBeforeADirective", "begin x := 1 \n{ c }\n{$R-}\nend.",
                "\r\nbegin\r\n  x := 1\r\n  { c }\r\n  {$R-}\r\nend."},
        // The trailing comment alone lets the piece that ends its line stay beside it.
        Example{"TrailingBeforeThen", "if a {c}\nthen x:=1;", "if a {c} then\r\n  x := 1;\r\n"},
        // No space before a comma, a full stop or a semicolon.
        Example{"TightAfterComment", "begin\n  Foo(a {x}, b);\n  r {y}.f := 1 {z};\nend.",
                "\r\nbegin\r\n  Foo ( a {x}, b );\r\n  r {y}.f := 1 {z};\r\nend."},
        // The same after a group joined to the code that followed it on its line.
        Example{"TightAfterJoinedGroup", "if a then\n{nothing} ;\nFoo(a\n{x}, b);\nr\n{y}.f := 1;",
                "if a then\r\n  {nothing};\r\nFoo ( a\r\n  {x}, b );\r\nr\r\n  {y}.f := 1;\r\n"},
        // Groups left at the end stand at their recorded level; an open comment ends it all.
        Example{"GroupAtTheEndOfAnOpenBlock", "begin\n  x:=1;\n  { tail }",
                "\r\nbegin\r\n  x := 1;\r\n  { tail }\r\n"},
        Example{"OpenCommentInsideABlock", "begin x:=1 { open", "\r\nbegin\r\n  x := 1 { open"},
        Example{"OpenCommentFirst", "{ open", "{ open"},
        // A lone CR or LF inside a comment is written CR LF.
        Example{"LineEndsInsideAComment", "x:=1; {a\rb\r\nc}\n", " x := 1; {a\r\nb\r\nc}\r\n"},
        // Only a comment equal to the divider line gives way.
        Example{"OtherCommentsBesideTheDivider", "procedure P;\nbegin end; {====}\n",
                "\r\n" DIV "\r\n\r\nprocedure P;\r\nbegin\r\nend; {====}\r\n"},
        // A comment beside a dropped former divider keeps its own line.
        Example{"CommentBesideAFormerDivider", "procedure P; begin end;\n" DIV " {x}\nprocedure Q; begin end;",
                "\r\n" DIV "\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\n" DIV "\r\n\r\n{x}\r\nprocedure Q;\r\nbegin\r\nend;\r\n"},
        Example{"TrailingDividerDropped", "procedure P; begin end; " DIV "\nprocedure Q; begin end;",
                "\r\n" DIV "\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\n" DIV "\r\n\r\nprocedure Q;\r\nbegin\r\nend;\r\n"}),
    [](const testing::TestParamInfo<Example>& Info) { return std::string(Info.param.Name); });

// "//" comments: kept by the same rules, but nothing follows one on its output line
// (a "then", "do", ";" or a label's ":" goes to the next line, one step deeper).
INSTANTIATE_TEST_SUITE_P(
    LineComments, KeptExamples,
    testing::Values(
        Example{"TrailingAfterStatement", "x:=1; // don't\ny:=2;", " x := 1; // don't\r\ny := 2;\r\n"},
        Example{"BeforeThen", "if a // why\nthen x:=1;", "if a // why\r\n    then\r\n  x := 1;\r\n"},
        Example{"BeforeDo", "while b // c\ndo x;", "while b // c\r\n    do\r\n  x;\r\n"},
        Example{"BeforeACaseLabelsColon", "case c of 1 // one\n: x; end;",
                "case c of\r\n  1 // one\r\n    :\r\n    x;\r\nend;\r\n"},
        Example{"BeforeASemicolon", "x:=1 // c\n;", " x := 1 // c\r\n  ;\r\n"},
        Example{"GroupEndingInOneBeforeASemicolon", "x:=1 {a}\n// b\n;", " x := 1 {a}\r\n  // b\r\n  ;\r\n"},
        Example{"InsideAnExpression", "x := a + // c\n  b;", " x := a + // c\r\n  b;\r\n"},
        Example{"BeforeEnd", "begin x:=1; // c\nend.", "\r\nbegin\r\n  x := 1; // c\r\nend."},
        Example{"OpenersInside", "x:=1; // { (* '\ny:=2;", " x := 1; // { (* '\r\ny := 2;\r\n"},
        Example{"FirstInTheText", "// first\nbegin end.", "// first\r\n\r\nbegin\r\nend."},
        Example{"InAssembler", "asm\n mov ax,1 // load\n int 21h\nend;",
                "\r\nasm\r\n    MOV ax, 1 // load\r\n    INT 21h\r\nend;\r\n"},
        Example{"AtTheEndOfTheText", "x:=1; // last", " x := 1; // last\r\n"}),
    [](const testing::TestParamInfo<Example>& Info) { return std::string(Info.param.Name); });

TEST(KeptComments, WithoutTheDividerADividerCommentIsAnOrdinaryComment) {
  FormatSettings S = Keeping();
  S.Divider = false;
  const std::string Input = "procedure P; begin end;\n" DIV "\nprocedure Q; begin end;";
  EXPECT_EQ(FormatText(Input, S), "\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\n" DIV "\r\nprocedure Q;\r\nbegin\r\nend;\r\n");
}

// A text without comments is written byte for byte as without the option.
TEST(KeptComments, ChangeNothingInATextWithoutComments) {
  for (std::string_view Input :
       {"program P;\nuses Crt;\nvar x: Integer;\nbegin\n  if x > 1 then x := 2 else x := 3;\nend.\n",
        "unit U;\ninterface\nprocedure P;\nimplementation\nprocedure P; assembler;\nasm\n  mov ax,1\nend;\nend.",
        "type T = object(TBase)\n  procedure Run(a: Integer); virtual;\nend;\nR = record case b: Byte of 1: (c: Char); end;",
        "begin case c of 1: x; else y; end; repeat until a; x := 'it''s'#13; {$I+} end.", "  ", "x",
        // A token open to the end of the text keeps the line ends and spaces inside it.
        "begin\r\n  x := 'abc\r\n  def  \r\n", "begin\r\n  x := 1;\r\n  {$I abc\r\n   \r\n"}) {
    FormatSettings Keep = Keeping();
    EXPECT_EQ(Visible(FormatText(Input, Keep)), Visible(FormatText(Input))) << Input;
    FormatSettings Other = Keep;
    Other.KeywordCase = 1;
    Other.IndentWidth = 4;
    Other.Divider = false;
    FormatSettings OtherOff = Other;
    OtherOff.KeepComments = false;
    EXPECT_EQ(Visible(FormatText(Input, Other)), Visible(FormatText(Input, OtherOff))) << Input;
  }
}

}  // namespace
