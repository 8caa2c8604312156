// Nesting as deep as the largest input allows: no crash, and the outer levels laid out as in a shallow text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout_case.h"
#include "support/memory_formatter.h"

namespace {

constexpr std::size_t MaxInput = 524288;

std::string Repeat(std::string_view Piece, std::size_t Count) {
  std::string Text;
  Text.reserve(Piece.size() * Count);
  for (std::size_t I = 0; I < Count; ++I) Text += Piece;
  return Text;
}

std::string Spaces(std::size_t Count) { return std::string(Count, ' '); }

// The first Count lines, each without its CR LF.
std::vector<std::string> FirstLines(std::string_view Text, std::size_t Count) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  while (Lines.size() < Count && Start <= Text.size()) {
    const std::size_t End = Text.find("\r\n", Start);
    if (End == std::string_view::npos) {
      Lines.emplace_back(Text.substr(Start));
      break;
    }
    Lines.emplace_back(Text.substr(Start, End - Start));
    Start = End + 2;
  }
  return Lines;
}

std::string FormatChecked(const std::string& Input) {
  EXPECT_LE(Input.size(), MaxInput);
  const FormatResult Result = FormatWithErrors(Input);
  EXPECT_TRUE(Result.Errors.empty());
  return Result.Output;
}

// Formats a deep and a shallow version of the same nesting and compares their first lines.
std::vector<std::string> SameOpeningLines(const std::string& Deep, const std::string& Shallow,
                                          std::size_t Count) {
  const std::vector<std::string> DeepLines = FirstLines(FormatChecked(Deep), Count);
  const std::vector<std::string> ShallowLines = FirstLines(FormatChecked(Shallow), Count);
  EXPECT_EQ(DeepLines.size(), Count);
  EXPECT_EQ(DeepLines, ShallowLines);
  return ShallowLines;
}

TEST(DeepNesting, OpenBegins) {
  const std::vector<std::string> Lines =
      SameOpeningLines(Repeat("begin ", 87000), Repeat("begin ", 300), 300);
  ASSERT_EQ(Lines.size(), 300u);
  EXPECT_EQ(Lines[0], "");
  // Two spaces a level until 254; a further level adds nothing.
  for (std::size_t K = 1; K < Lines.size(); ++K)
    EXPECT_EQ(Lines[K], Spaces(std::min<std::size_t>(2 * (K - 1), 254)) + "begin") << K;
}

TEST(DeepNesting, NestedIfs) {
  const std::vector<std::string> Lines =
      SameOpeningLines(Repeat("if a then ", 52000) + "x;", Repeat("if a then ", 300) + "x;", 300);
  ASSERT_EQ(Lines.size(), 300u);
  for (std::size_t K = 0; K < Lines.size(); ++K)
    EXPECT_EQ(Lines[K], Spaces(std::min<std::size_t>(2 * K, 254)) + "if a then") << K;
}

TEST(DeepNesting, NestedRecords) {
  const std::vector<std::string> Lines = SameOpeningLines(
      "type R = " + Repeat("record ", 74000), "type R = " + Repeat("record ", 300), 120);
  ASSERT_EQ(Lines.size(), 120u);
  EXPECT_EQ(Lines[0], "");
  EXPECT_EQ(Lines[1], "type");
  EXPECT_EQ(Lines[2], "  R = ");
  // Each RECORD ends the open line first, which after a finished line is an empty one.
  for (std::size_t J = 0; 2 * J + 3 < Lines.size(); ++J) {
    if (J > 0) {
      EXPECT_EQ(Lines[2 * J + 2], "") << J;
    }
    EXPECT_EQ(Lines[2 * J + 3], Spaces(4 * J + 4) + "record") << J;
  }
}

TEST(DeepNesting, NestedVariantParts) {
  const std::string Level = "case b: Boolean of True: (";
  const std::vector<std::string> Lines =
      SameOpeningLines("type R = record " + Repeat(Level, 10000) + Repeat(")", 10000) + " end;",
                       "type R = record " + Repeat(Level, 300) + Repeat(")", 300) + " end;", 200);
  ASSERT_EQ(Lines.size(), 200u);
  EXPECT_EQ(Lines[3], "    record");
  EXPECT_EQ(Lines[4], "      case b : Boolean of");
  // Inside the first variant's parentheses a line after "of" starts with one space, and
  // each nested "case" follows at its own indentation.
  EXPECT_EQ(Lines[5], "        True : ( " + Spaces(8) + "case b : Boolean of");
  EXPECT_EQ(Lines[6], " True : ( " + Spaces(10) + "case b : Boolean of");
}

TEST(DeepNesting, NestedParenthesesInStatement) {
  for (std::size_t N : {3u, 300u, 260000u}) {
    SCOPED_TRACE(N);
    const std::string Input = "begin x := " + Repeat("(", N) + "1" + Repeat(")", N) + "; end.";
    const std::string Expected = "\r\nbegin\r\n  x := " + Repeat("( ", N) + "1 " +
                                 Repeat(") ", N - 1) + ");\r\nend.";
    EXPECT_TRUE(FormatChecked(Input) == Expected);
  }
}

// Inside an object type every ")" that another ")" follows ends a line.
TEST(DeepNesting, NestedParenthesesInObject) {
  for (std::size_t N : {3u, 300u, 260000u}) {
    SCOPED_TRACE(N);
    const std::string Input =
        "type T = object procedure P" + Repeat("(", N) + "x" + Repeat(")", N) + "; end;";
    // Each ")" but the last ends its line; the next one starts a line at the member level.
    const std::string Expected = "\r\ntype\r\n  T = \r\n    object\r\n      procedure P " +
                                 Repeat("( ", N) + "x ) \r\n" + Repeat("      ) \r\n", N - 2) +
                                 "      );\r\n    end;\r\n";
    EXPECT_TRUE(FormatChecked(Input) == Expected);
  }
}

// Texts small enough to be formatted on the caller's stack, nested as densely as the
// dearest constructs allow, and texts just beyond: neither may overflow.
TEST(DeepNesting, DensestNestingAroundTheCallersStack) {
  for (std::string_view Piece : {"if ", "case ", "for ", "begin "}) {
    for (std::size_t Bytes : {4096u, 32768u, 49152u, 65536u, 131072u}) {
      SCOPED_TRACE(std::string(Piece) + std::to_string(Bytes));
      const std::string Output = FormatChecked(Repeat(Piece, Bytes / Piece.size()));
      EXPECT_FALSE(Output.empty());
    }
  }
}

// Beyond 127 levels a further step in adds nothing while its step out still takes two
// spaces, so the ENDs come back out early and the outermost ones share the left margin.
TEST(DeepNesting, IndentationStopsAndComesBackEarly) {
  constexpr std::size_t Levels = 130;
  const std::string Input = Repeat("begin ", Levels) + Repeat("end ", Levels - 1) + "end.";
  std::string Expected = "\r\n";
  for (std::size_t K = 1; K <= Levels; ++K)
    Expected += Spaces(std::min<std::size_t>(2 * (K - 1), 254)) + "begin\r\n";
  for (std::size_t K = Levels; K >= 1; --K) {
    if (K < Levels) Expected += "\r\n";
    Expected += Spaces(K >= 4 ? 2 * K - 8 : 0) + "end";
  }
  Expected += ".";
  const std::string Output = FormatChecked(Input);
  EXPECT_TRUE(Output == Expected) << layout::Visible(Output);
}

}  // namespace
