// The engine's one writer: every byte of a token reaches the output, NUL and high codes included.
#include <gtest/gtest.h>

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
        WriterCase{"HighBytes", "x := \x80\xff;"s, " x := \x80\xff;\r\n"s}),
    [](const testing::TestParamInfo<WriterCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
