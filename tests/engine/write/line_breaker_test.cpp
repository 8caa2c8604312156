// --width: where long output lines break, what stays whole, and that the broken output formats to itself.
#include "engine/write/line_breaker.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/layout_case.h"
#include "support/stable_format.h"

namespace {

using layout::Case;

FormatSettings Width(std::uint16_t Columns, bool KeepComments = false, std::uint8_t Step = 2) {
  FormatSettings S;
  S.Width = Columns;
  S.KeepComments = KeepComments;
  S.IndentWidth = Step;
  return S;
}

const Case Cases[] = {
    // A line of exactly the width stays as it is; one column more and it breaks.
    {"LineOfTheWidthStays", "begin X := 'abcdefghijklmnopqrstuvwxyzabcd'; end.", Width(40),
     "\r\nbegin\r\n"
     "  X := 'abcdefghijklmnopqrstuvwxyzabcd';\r\n"
     "end."},
    {"LongerLineBreaksAfterAssignment", "begin X := 'abcdefghijklmnopqrstuvwxyzabcde'; end.", Width(40),
     "\r\nbegin\r\n"
     "  X :=\r\n"
     "    'abcdefghijklmnopqrstuvwxyzabcde';\r\n"
     "end."},
    // A parameter list is filled line by line, after its ";" and ",".
    {"ParameterListFilled", "procedure Draw(X, Y: Integer; const Caption: string; Color: Byte);begin end;", Width(40),
     "\r\n" VELMORA_DIVIDER "\r\n\r\n"
     "procedure Draw ( X, Y : Integer;\r\n"
     "  const Caption : string;\r\n"
     "  Color : Byte );\r\n"
     "begin\r\n"
     "end;\r\n"},
    // The outer level first: before "and"/"or", not inside the brackets.
    {"BeforeOperatorsAtTheOuterLevel", "begin if (Left > Right) and (Top < Bottom) or Visible then Paint; end.",
     Width(40),
     "\r\nbegin\r\n"
     "  if ( Left > Right )\r\n"
     "    AND ( Top < Bottom ) OR Visible then\r\n"
     "    Paint;\r\n"
     "end."},
    {"AssignmentThenOperator", "begin Total := Compute(FirstValue, SecondValue) + Adjust(ThirdValue); end.", Width(40),
     "\r\nbegin\r\n"
     "  Total :=\r\n"
     "    Compute ( FirstValue, SecondValue )\r\n"
     "    + Adjust ( ThirdValue );\r\n"
     "end."},
    // After the opening bracket when nothing else fits; a literal longer than the width
    // stands alone on its line with the "," behind it.
    {"AfterOpeningBracketAndLongLiteral",
     "begin WriteLn('A message far longer than the width of the line', Count); end.", Width(40),
     "\r\nbegin\r\n"
     "  Writeln (\r\n"
     "    'A message far longer than the width of the line',\r\n"
     "    Count );\r\n"
     "end."},
    // A literal and the control codes it runs together with are one token.
    {"LiteralWithControlCodesWhole", "begin S := 'first line of the text'#13#10'second line'; end.", Width(40),
     "\r\nbegin\r\n"
     "  S :=\r\n"
     "    'first line of the text'#13#10'second line';\r\n"
     "end."},
    // A typed constant's list: inside its brackets, not after the short "[".
    {"ArrayConstantFilled",
     "const Primes: array[1..16] of Integer = (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53); begin end.",
     Width(40),
     "\r\nconst\r\n"
     "  Primes : array [ 1..16 ] of Integer =\r\n"
     "    ( 2, 3, 5, 7, 11, 13, 17, 19, 23,\r\n"
     "    29, 31, 37, 41, 43, 47, 53 );\r\n"
     "\r\nbegin\r\nend."},
    {"UsesListContinuesOneStepDeeper",
     "uses Crt, Dos, Graph, Printer, Strings, WinDos, Objects, Drivers, Views; begin end.", Width(40, false, 4),
     "\r\nuses\r\n"
     "    CRT, Dos, Graph, Printer, Strings,\r\n"
     "        WinDos, Objects, Drivers, Views;\r\n"
     "\r\nbegin\r\nend."},
    // A comment keeps its place behind its token; no break right before or after it.
    {"TrailingCommentStays", "begin Total := Compute(FirstValue, SecondValue) + Adjust(ThirdValue); { the sum } end.",
     Width(40, true),
     "\r\nbegin\r\n"
     "  Total :=\r\n"
     "    Compute ( FirstValue, SecondValue )\r\n"
     "    + Adjust ( ThirdValue ); { the sum }\r\n"
     "end."},
    {"NoBreakBesideAComment", "begin Total := Compute(FirstValue, { first } SecondValue) + Adjust(ThirdValue); end.",
     Width(40, true),
     "\r\nbegin\r\n"
     "  Total :=\r\n"
     "    Compute (\r\n"
     "    FirstValue, { first } SecondValue )\r\n"
     "    + Adjust ( ThirdValue );\r\n"
     "end."},
    // Directives and assembler lines are left as they are, however long.
    {"DirectiveWhole", "begin {$IFDEF SOMETHINGVERYLONGINDEEDSOLONGER} X := 1; {$ENDIF} end.", Width(40),
     "\r\nbegin\r\n"
     "  {$IFDEF SOMETHINGVERYLONGINDEEDSOLONGER}\r\n"
     "  X := 1;\r\n"
     "  {$ENDIF}\r\n"
     "end."},
    {"AssemblerLineWhole",
     "procedure P; assembler; asm db 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 end; begin end.",
     Width(40),
     "\r\n" VELMORA_DIVIDER "\r\n\r\n"
     "procedure P; Assembler;\r\n"
     "asm\r\n"
     "    DB 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // Where comments nest, a line inside a comment that a nested one seemed to close
    // stays whole; in a Turbo Pascal text the same line is code.
    {"InsideANestedComment",
     "begin x := 1; { outer { inner }\n  x := 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14;\n  more } end.",
     [] {
       FormatSettings S = Width(40, true);
       S.InName = "T.PP";
       return S;
     }(),
     "\r\nbegin\r\n"
     "  x := 1; { outer { inner }\r\n"
     "  x := 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14;\r\n"
     "  more }\r\n"
     "end."},
    {"AfterACommentInTurboPascal", "begin x := 1; { outer { inner }\n  x := 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11; end.",
     Width(40, true),
     "\r\nbegin\r\n"
     "  x := 1; { outer { inner }\r\n"
     "  x := 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9\r\n"
     "    + 10 + 11;\r\n"
     "end."},
};

class LineBreakerLayout : public testing::TestWithParam<Case> {};

TEST_P(LineBreakerLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

TEST_P(LineBreakerLayout, FormatsToItself) {
  EXPECT_TRUE(FormatsStably(GetParam().Input, GetParam().Settings));
}

// Without the width the same inputs give what they always gave: no line is broken.
TEST_P(LineBreakerLayout, NoWidthNoBreak) {
  FormatSettings Plain = GetParam().Settings;
  Plain.Width = 0;
  const std::string Out = FormatText(GetParam().Input, Plain);
  FormatSettings Wide = Plain;
  Wide.Width = 1000;
  EXPECT_EQ(FormatText(GetParam().Input, Wide), Out);
}

INSTANTIATE_TEST_SUITE_P(Examples, LineBreakerLayout, testing::ValuesIn(Cases), layout::CaseName);

// The breaker on its own, as the stream drives it: blocks of any size, the last line
// without its line end, the comment, literal and assembler states that cross lines.
class TCapture : public platform::FileHandle {
 public:
  explicit TCapture(std::string& Into) : Out(Into) {}
  std::size_t ReadBlock(void*, std::size_t) override { return 0; }
  void WriteBlock(const void* Buffer, std::size_t N) override { Out.append(static_cast<const char*>(Buffer), N); }
  std::int64_t FileSize() override { return static_cast<std::int64_t>(Out.size()); }
  void Close() override { Closed = true; }
  std::string& Out;
  bool Closed = false;
};

std::string BreakInBlocks(std::string_view Text, std::size_t Block, int Columns = 40) {
  std::string Out;
  auto Capture = std::make_unique<TCapture>(Out);
  TCapture* Seen = Capture.get();
  TLineBreaker Breaker(std::move(Capture), Columns, 2);
  // As the writer notes them: the block from the end of the line of "asm" (its first
  // instruction line's start) to the end of its last instruction.
  if (const std::size_t Asm = Text.find("asm\r\n"); Asm != std::string_view::npos) {
    Breaker.NoteAssembler(static_cast<std::int64_t>(Asm + 3), true);
    Breaker.NoteAssembler(static_cast<std::int64_t>(Text.find("\r\nend;", Asm)), false);
  }
  for (std::size_t At = 0; At < Text.size(); At += Block) {
    const std::string_view Piece = Text.substr(At, Block);
    Breaker.WriteBlock(Piece.data(), Piece.size());
  }
  Breaker.Close();
  EXPECT_TRUE(Seen->Closed);
  return Out;
}

// What no width changes: a comment that spans lines, a literal the reader runs over a
// line end, an assembler block.
const std::string StreamWhole =
    "  X := 1; // don't\r\n"
    "  { a comment that spans lines, and one of them is far longer than the width\r\n"
    "    Look := Like + Code + That + Must + Not + Be + Broken + Here + At + All;\r\n"
    "  }\r\n"
    "  S := 'a literal the reader runs over\r\n"
    "  a line end, with spaces, commas, and + signs that stay inside it';\r\n"
    "asm\r\n"
    "    DB 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\r\n"
    "end;\r\n";

const std::string StreamText = "  Short := 1;\r\n"
                               "  Total := First + Second + Third + Fourth + Fifth;\r\n" +
                               StreamWhole + "  Last := Alpha + Beta + Gamma + Delta + Epsilon";

const std::string StreamBroken = "  Short := 1;\r\n"
                                 "  Total := First + Second + Third\r\n"
                                 "    + Fourth + Fifth;\r\n" +
                                 StreamWhole +
                                 "  Last := Alpha + Beta + Gamma + Delta\r\n"
                                 "    + Epsilon";

TEST(LineBreakerStream, SameBytesWhateverTheBlocks) {
  for (std::size_t Block = 1; Block <= StreamText.size(); ++Block) {
    ASSERT_EQ(BreakInBlocks(StreamText, Block), StreamBroken) << "blocks of " << Block;
  }
}

TEST(LineBreakerStream, BreakingTheBrokenTextChangesNothing) {
  EXPECT_EQ(BreakInBlocks(StreamBroken, 4096), StreamBroken);
}

TEST(LineBreakerStream, LinesThatFitPassUntouched) {
  const std::string Text = "a\r\n\r\n  b := c;\r\nend.";
  EXPECT_EQ(BreakInBlocks(Text, 7), Text);
  EXPECT_EQ(BreakInBlocks("", 7), "");
}

// The writer's copied rest (after a text's final END) goes on as it stands, with the
// unfinished line before it; the lines before that are broken as usual.
TEST(LineBreakerStream, KeptTextStaysAsItStands) {
  const std::string Formatted = "  Total := First + Second + Third + Fourth + Fifth;\r\nend.";
  const std::string Rest = "\r\n  Kept := Alpha + Beta + Gamma + Delta + Epsilon;\r\n";
  for (std::size_t Block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    std::string Out;
    TLineBreaker Breaker(std::make_unique<TCapture>(Out), 40, 2);
    Breaker.KeepFrom(static_cast<std::int64_t>(Formatted.size()));
    const std::string Text = Formatted + Rest;
    for (std::size_t At = 0; At < Text.size(); At += Block) {
      const std::string_view Piece = std::string_view(Text).substr(At, Block);
      Breaker.WriteBlock(Piece.data(), Piece.size());
    }
    Breaker.Close();
    EXPECT_EQ(Out, "  Total := First + Second + Third\r\n    + Fourth + Fifth;\r\nend." + Rest) << "blocks of " << Block;
  }
}

// No place to break at all: the line stays as it is.
TEST(LineBreakLine, UnbreakableLineStays) {
  std::string Out;
  TLineBreaker::BreakLine("  ThisIsOneVeryLongIdentifierThatCannotBeBrokenAnywhere;", 40, 2, Out);
  EXPECT_EQ(Out, "  ThisIsOneVeryLongIdentifierThatCannotBeBrokenAnywhere;");
}

TEST(LineBreakLine, NoBreakBeforeAClosingBracketOrSeparator) {
  std::string Out;
  TLineBreaker::BreakLine("  Writeln ( 'a literal that is longer than forty columns' );", 40, 2, Out);
  EXPECT_EQ(Out, "  Writeln (\r\n    'a literal that is longer than forty columns' );");
}

}  // namespace
