// Kept comments: the reader's records of skipped comments, each rule of the writer that places them, and whole examples.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/comments.h"
#include "layout_case.h"
#include "support/memory_formatter.h"

namespace {

using layout::Visible;

FormatSettings Keeping() {
  FormatSettings s;
  s.KeepComments = true;
  return s;
}

// Input lines end in LF; the expected output's lines in CR LF.
std::string Lf(std::initializer_list<std::string_view> Lines) {
  std::string s;
  for (std::string_view l : Lines) (s += l) += '\n';
  return s;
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
                "\r\nbegin\r\n  x := 1; { one }\r\n  y := 2;\r\nend."},
        Example{"TrailingAfterThen", Lf({"if a then { yes }", "  x:=1;"}), "if a then { yes }\r\n  x := 1;\r\n"},
        Example{"OwnLineBeforeElseAndEnd",
                Lf({"begin", "  if a then", "    x:=1", "  { no }", "  else", "    x:=2;", "  { done }", "end."}),
                "\r\nbegin\r\n  if a then\r\n    x := 1\r\n  { no }\r\n  else\r\n    x := 2;\r\n  { done }\r\nend."},
        Example{"InsideStatements", Lf({"begin", "  x:=(*old*)2 {c};", "  Foo({a}b);", "end."}),
                "\r\nbegin\r\n  x := (*old*) 2 {c};\r\n  Foo ( {a} b );\r\nend."},
        Example{"BeforeCaseLabels", Lf({"case c of", "{ Home } #71: Go(1);", "{ End }  #79: Go(2);", "end;"}),
                "case c of\r\n  { Home } #71:\r\n    Go ( 1 );\r\n  { End } #79:\r\n    Go ( 2 );\r\nend;\r\n"},
        Example{"ContinuedParameterList", Lf({"begin", "  Foo(a, { first }", "      b); { last }", "end."}),
                "\r\nbegin\r\n  Foo ( a, { first }\r\n    b ); { last }\r\nend."},
        Example{"BeforeThenAndDo", Lf({"if a { why }", "then x:=1;", "while b {c}", "do Dec(b);"}),
                "if a { why } then\r\n  x := 1;\r\nwhile b {c} do\r\n  Dec ( b );\r\n"},
        Example{"OwnLineInsideExpression", Lf({"begin", "  x := a +", "    { mid }", "    b;", "end."}),
                "\r\nbegin\r\n  x := a + \r\n    { mid }\r\n    b;\r\nend."},
        Example{"BeforeFirstToken", Lf({"{ header }", "(* second *) uses Crt;", "begin end."}),
                "{ header }\r\n(* second *)\r\n\r\nuses\r\n  CRT;\r\n\r\nbegin\r\nend."},
        Example{"FormerDividerGivesWay",
                Lf({"procedure P; begin end;", DIV, "{ about Q }", "procedure Q; begin end;"}),
                "\r\n" DIV "\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\n" DIV
                "\r\n\r\n{ about Q }\r\nprocedure Q;\r\nbegin\r\nend;\r\n"},
        Example{"SeveralLines", Lf({"begin", "  { one", "      two }", "  x:=1; (* a", "   b *)", "end."}),
                "\r\nbegin\r\n  { one\r\n      two }\r\n  x := 1; (* a\r\n   b *)\r\nend."},
        Example{"AssemblerLines", Lf({"asm", "  mov ax,1 { load }", "  { call DOS }", "  int 21h", "end;"}),
                "\r\nasm\r\n    MOV ax, 1 { load }\r\n    { call DOS }\r\n    INT 21h\r\nend;\r\n"},
        Example{"CommentTexts", Lf({"begin (* a } b *) x:=1; { c *) d } { $R- } (*) e *)", "end."}),
                "\r\nbegin (* a } b *)\r\n  x := 1; { c *) d } { $R- } (*) e *)\r\nend."},
        Example{"AtTheEnd", "begin end. { eof }\n{ last }\n{ open", "\r\nbegin\r\nend. { eof }\r\n{ last }\r\n{ open"},
        Example{"PassedByLookAheads", Lf({"procedure P; { p } far; {f}", "begin end;"}),
                "\r\n" DIV "\r\n\r\nprocedure P; { p } far; {f}\r\nbegin\r\nend;\r\n"}),
    [](const testing::TestParamInfo<Example>& Info) { return std::string(Info.param.Name); });

}  // namespace
