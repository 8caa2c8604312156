// The settings summary: labels, values and texts of every mode in both languages.
#include "app/summary.h"

#include <gtest/gtest.h>

#include <string>

#include "app/console_formatter.h"
#include "app/front_end.h"

namespace {

struct SummaryCase {
  std::uint8_t Language;
  std::string InName, OutName;
  std::uint8_t KeywordCase, IdentCase, IndentWidth;
  bool Divider;
  std::string Expected;
};

class Summary : public testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, ShowsTheSixSettings) {
  const SummaryCase& C = GetParam();
  std::string Screen;
  platform::Console Con(Screen, true);
  TFrontEnd Front(Con);
  Front.Language = C.Language;
  TConsoleFormatter Formatter(Front);
  Formatter.InName = C.InName;
  Formatter.OutName = C.OutName;
  Formatter.KeywordCase = C.KeywordCase;
  Formatter.IdentCase = C.IdentCase;
  Formatter.IndentWidth = C.IndentWidth;
  Formatter.Divider = C.Divider;
  ShowSettings(Formatter, Front);
  EXPECT_EQ(Screen, C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Summary,
    testing::Values(
        SummaryCase{0, "PROG.PAS", "PROG.VMF", 0, 3, 2, true,
                    "File di input: PROG.PAS\r\nFile di output: PROG.VMF\r\n"
                    "Parole riservate: usa dizionario interno.\r\nVariabili ed identificatori: IgNoRa\r\n"
                    "Spazi di indentatura: 2\r\nSeparatore procedure: Sì\r\n"},
        SummaryCase{1, "PROG.PAS", "PROG.VMF", 0, 3, 2, true,
                    "Input File: PROG.PAS\r\nOutput File: PROG.VMF\r\n"
                    "Keywords: use internal dictionary.\r\nVariables and identifiers: IgNoRe\r\n"
                    "Spaces for indent: 2\r\nProcedure separators: Yes\r\n"},
        SummaryCase{0, "A.PAS", "B.LST", 1, 0, 10, false,
                    "File di input: A.PAS\r\nFile di output: B.LST\r\n"
                    "Parole riservate: MAIUSCOLO\r\nVariabili ed identificatori: prima lettera Maiuscola.\r\n"
                    "Spazi di indentatura: 10\r\nSeparatore procedure: No\r\n"},
        SummaryCase{1, "A.PAS", "B.LST", 2, 1, 1, false,
                    "Input File: A.PAS\r\nOutput File: B.LST\r\n"
                    "Keywords: lower\r\nVariables and identifiers: UPPER\r\n"
                    "Spaces for indent: 1\r\nProcedure separators: No\r\n"},
        SummaryCase{0, "X", "Y", 3, 2, 4, true,
                    "File di input: X\r\nFile di output: Y\r\n"
                    "Parole riservate: IgNoRa\r\nVariabili ed identificatori: minuscolo\r\n"
                    "Spazi di indentatura: 4\r\nSeparatore procedure: Sì\r\n"},
        SummaryCase{1, "X", "Y", 3, 2, 4, true,
                    "Input File: X\r\nOutput File: Y\r\n"
                    "Keywords: IgNoRe\r\nVariables and identifiers: lower\r\n"
                    "Spaces for indent: 4\r\nProcedure separators: Yes\r\n"},
        // Names are shown in the terminal's encoding, not read as code page 437.
        SummaryCase{1, "\xc3\x89T\xc3\x89.PAS", "\xc3\x89T\xc3\x89.VMF", 1, 1, 2, true,
                    "Input File: \xc3\x89T\xc3\x89.PAS\r\nOutput File: \xc3\x89T\xc3\x89.VMF\r\n"
                    "Keywords: UPPER\r\nVariables and identifiers: UPPER\r\n"
                    "Spaces for indent: 2\r\nProcedure separators: Yes\r\n"},
        SummaryCase{2, "X", "Y", 0, 3, 2, true, ""}));

}  // namespace

namespace {

TEST(Summary, KeptCommentsAddALineAfterTheDivider) {
  for (const std::uint8_t Language : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    std::string Plain, Kept;
    platform::Console PlainCon(Plain, false), KeptCon(Kept, false);
    TFrontEnd PlainFront(PlainCon), KeptFront(KeptCon);
    PlainFront.Language = KeptFront.Language = Language;
    TConsoleFormatter Formatter(PlainFront);
    ShowSettings(Formatter, PlainFront);
    Formatter.KeepComments = true;
    ShowSettings(Formatter, KeptFront);
    const std::string Line[] = {"Commenti: conservati\r\n", "Comments: kept\r\n", ""};
    EXPECT_EQ(Kept, Plain + Line[Language]);
  }
}

TEST(Summary, KeptBlankLinesAddALineAfterThatOfTheComments) {
  for (const std::uint8_t Language : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    std::string Comments, Both;
    platform::Console CommentsCon(Comments, false), BothCon(Both, false);
    TFrontEnd CommentsFront(CommentsCon), BothFront(BothCon);
    CommentsFront.Language = BothFront.Language = Language;
    TConsoleFormatter Formatter(CommentsFront);
    Formatter.KeepComments = true;
    ShowSettings(Formatter, CommentsFront);
    Formatter.KeepBlankLines = true;
    ShowSettings(Formatter, BothFront);
    const std::string Line[] = {"Righe vuote: conservate\r\n", "Blank lines: kept\r\n", ""};
    EXPECT_EQ(Both, Comments + Line[Language]);
  }
}

}  // namespace

namespace {

// From --dialect=objpas, a name only Object Pascal uses, or the text's own mode
// directive, as the run decides; the line comes after the comments line.
TEST(Summary, ObjectPascalAddsTheDialectLine) {
  struct Row {
    TDialect Dialect;
    const char* Name;
    bool Shown;
    const char* Text = "";
  };
  const Row Rows[] = {{TDialect::Auto, "PROG.PAS", false}, {TDialect::Auto, "PROG.LPR", true},
                      {TDialect::Auto, "X.DPR", true},     {TDialect::ObjectPascal, "PROG.PAS", true},
                      {TDialect::TurboPascal, "PROG.LPR", false},
                      {TDialect::Auto, "PROG.PAS", true, "{$mode objfpc}\nprogram p; begin end."},
                      {TDialect::Auto, "PROG.PAS", false, "{$mode tp}\nprogram p; begin end."},
                      {TDialect::TurboPascal, "PROG.PAS", false, "{$mode delphi}\nbegin end."}};
  for (const Row& R : Rows) {
    for (const std::uint8_t Language : {std::uint8_t{0}, std::uint8_t{1}}) {
      std::string Plain, Shown;
      platform::Console PlainCon(Plain, false), ShownCon(Shown, false);
      TFrontEnd PlainFront(PlainCon), ShownFront(ShownCon);
      PlainFront.Language = ShownFront.Language = Language;
      TConsoleFormatter Formatter(PlainFront);
      Formatter.InName = R.Name;
      Formatter.KeepComments = true;
      Formatter.Dialect = TDialect::TurboPascal;
      ShowSettings(Formatter, PlainFront);
      Formatter.Dialect = R.Dialect;
      ShowSettings(Formatter, ShownFront, R.Text);
      const std::string Line[] = {"Dialetto: Object Pascal\r\n", "Dialect: Object Pascal\r\n"};
      EXPECT_EQ(Shown, Plain + (R.Shown ? Line[Language] : "")) << R.Name;
    }
  }
}

}  // namespace
