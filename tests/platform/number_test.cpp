// Text to whole number: the accepted forms and the reported position of the first bad character.
#include "platform/number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
  std::string text;
  bool ok;
  std::int32_t value;  // when ok
  int bad_position;    // when not ok
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumberTest, ReadsLikeTheStandardConversion) {
  const NumberCase& c = GetParam();
  std::int32_t value = 12345;
  int bad = -7;
  ASSERT_EQ(platform::TextToNumber(c.text, value, bad), c.ok);
  if (c.ok) {
    EXPECT_EQ(value, c.value);
  } else {
    EXPECT_EQ(bad, c.bad_position);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToNumberTest,
    ::testing::Values(
        // the forms an -s value takes
        NumberCase{"4", true, 4, 0}, NumberCase{"$A", true, 10, 0}, NumberCase{" 7", true, 7, 0},
        NumberCase{"+3", true, 3, 0}, NumberCase{"-2", true, -2, 0},
        NumberCase{"11", true, 11, 0}, NumberCase{"0010", true, 10, 0},
        NumberCase{"$a", true, 10, 0}, NumberCase{"$fF", true, 255, 0},
        NumberCase{" -$10", true, -16, 0},
        // a bad character is reported where it stands
        NumberCase{"1x", false, 0, 2}, NumberCase{"A", false, 0, 1},
        NumberCase{"7 ", false, 0, 2}, NumberCase{"1 2", false, 0, 2},
        NumberCase{"$G", false, 0, 2}, NumberCase{"$-1", false, 0, 2},
        NumberCase{"--1", false, 0, 2}, NumberCase{"+-1", false, 0, 2},
        NumberCase{"\t5", false, 0, 1},
        // a missing digit is reported where it was expected, past the end if need be
        NumberCase{"", false, 0, 1}, NumberCase{"$", false, 0, 2},
        NumberCase{"-", false, 0, 2}, NumberCase{"  ", false, 0, 3},
        NumberCase{" +$", false, 0, 4},
        // 32-bit limits: the digit that leaves the range is the bad one
        NumberCase{"2147483647", true, 2147483647, 0},
        NumberCase{"2147483648", false, 0, 10},
        NumberCase{"-2147483648", true, INT32_MIN, 0},
        NumberCase{"-2147483649", false, 0, 11},
        NumberCase{"99999999999999999999", false, 0, 10},
        NumberCase{"$7FFFFFFF", true, 2147483647, 0},
        NumberCase{"$FFFFFFFF", true, -1, 0},
        NumberCase{"$100000000", false, 0, 10}));

}  // namespace
