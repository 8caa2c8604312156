// The engine's one writer: every byte of a token reaches the output, NUL and high codes included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/memory_formatter.h"

namespace {

using namespace std::string_literals;

struct WriterCase {
  const char* name;
  std::string input;
  std::string expected;
};

class WriterTest : public testing::TestWithParam<WriterCase> {};

TEST_P(WriterTest, KeepsEveryByte) {
  EXPECT_EQ(FormatText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, WriterTest,
    testing::Values(
        // A token that begins with NUL is a token, not the end of the text.
        WriterCase{"NulTokenInStatement", "x := \0;"s, " x := \0;\r\n"s},
        WriterCase{"NulTokenInAssembler", "asm mov cx, \0\0N end"s,
                   "\r\nasm\r\n    MOV cx, \0\0 N\r\nend"s},
        WriterCase{"HighBytes", "x := \x80\xff;"s, " x := \x80\xff;\r\n"s},
        // A string constant of several pieces stays one string wherever its last piece
        // is written, also as the last token of a variant part.
        WriterCase{"StringPiecesEndingAVariantPart",
                   "type t = record case b: Byte of 0: (x: Real); z = 'a'#13 end;"s,
                   "\r\ntype\r\n  t = \r\n    record\r\n      case b : Byte of\r\n"
                   "        0 : ( x : Real );\r\n        z = 'a'#13\r\n\r\n    end;\r\n"s},
        WriterCase{"NumberEndingAVariantPart", "type t = record case b: Byte of 0: (x: Real); y = 0.5 end;"s,
                   "\r\ntype\r\n  t = \r\n    record\r\n      case b : Byte of\r\n"
                   "        0 : ( x : Real );\r\n        y = 0.5\r\n\r\n    end;\r\n"s},
        // Doubled double quotes inside an assembler string.
        WriterCase{"DoubledDoubleQuotesInAssembler", "asm db \"a\"\"b\", 'c''d' end"s,
                   "\r\nasm\r\n    DB \"a\"\"b\", 'c''d'\r\nend"s}),
    [](const testing::TestParamInfo<WriterCase>& param_info) { return std::string(param_info.param.name); });

// The indentation is put down in blocks of spaces: every depth around and past a
// block's size gets exactly its own number of spaces, up to the deepest level.
TEST(Writer, IndentationOfEveryDepthIsExact) {
  for (int depth : {1, 3, 4, 6, 7, 13, 25, 26, 30}) {
    std::string input;
    for (int i = 0; i < depth; ++i) input += "begin ";
    input += "x; y";
    for (int i = 0; i < depth; ++i) input += " end";
    const std::string output = FormatText(input, FormatSettings{0, 3, 10, true});
    const std::string spaces(static_cast<std::size_t>(std::min(depth * 10, 250)), ' ');
    EXPECT_NE(output.find("\r\n" + spaces + "x;\r\n" + spaces + "y\r\n"), std::string::npos) << depth;
  }
}

// The output buffer goes out in blocks: every write that is placed straight into it
// (a plain token, a statement end, a divider line) must fall back to the general
// path where the block ends. Here a routine repeats until the output is past the
// first block, and a name of every length before it moves the block's end through
// every byte of the repeated text: each repetition must come out the same.
TEST(Writer, TheBlockEndFallsAnywhereInTheRepeatedOutput) {
  const std::string routine = "procedure p(a: t; b: t); far; begin x := a + b; f(x, 'ab') end;";
  for (std::size_t pad = 1; pad <= 160; ++pad) {
    const std::string head = "var " + std::string(pad, 'v') + ": t;";
    const std::string once = FormatText(head + routine);
    const std::string twice = FormatText(head + routine + routine);
    ASSERT_GT(twice.size(), once.size());
    const std::string repeated = twice.substr(once.size());
    std::string input = head;
    std::string expected = once;
    while (expected.size() < 40000) {
      input += routine;
      expected += repeated;
    }
    input += routine;
    ASSERT_EQ(FormatText(input), expected) << "name of " << pad;
  }
}

}  // namespace
