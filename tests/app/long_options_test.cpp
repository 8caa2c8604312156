// The "--" options and the option words of the settings file: what each sets, what is refused and why.
#include "app/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/console_formatter.h"
#include "app/front_end.h"

namespace {

struct LongCase {
  std::vector<std::string> Args;
  TLongResult Last;  // the result of the last argument
  TMode Mode;
  bool KeepComments, Yes, Lf, NoConfig, Help, Version;
  unsigned Jobs;
};

class LongOptions : public testing::TestWithParam<LongCase> {};

TEST_P(LongOptions, SetTheirSwitches) {
  const LongCase& C = GetParam();
  TLongOptions Long;
  TLongResult Last = TLongResult::Applied;
  for (const std::string& Arg : C.Args) Last = ApplyLongOption(Arg, Long);
  EXPECT_EQ(Last, C.Last);
  EXPECT_EQ(Long.Mode, C.Mode);
  EXPECT_EQ(Long.KeepComments, C.KeepComments);
  EXPECT_EQ(Long.Yes, C.Yes);
  EXPECT_EQ(Long.Lf, C.Lf);
  EXPECT_EQ(Long.NoConfig, C.NoConfig);
  EXPECT_EQ(Long.Help, C.Help);
  EXPECT_EQ(Long.Version, C.Version);
  EXPECT_EQ(Long.Jobs, C.Jobs);
  if (C.Args.size() == 1) {
    EXPECT_EQ(IsAcceptedLongOption(C.Args[0]), C.Last == TLongResult::Applied);
  }
}

constexpr auto A = TLongResult::Applied;
constexpr auto C0 = TMode::Classic;

// A switch of its own, in any case, on the command line and in the settings file.
TEST(LongOptionsKeepBlankLines, SetsOnlyItsSwitch) {
  for (const bool InSettingsFile : {false, true}) {
    for (const char* Word : {"--keep-blank-lines", "--Keep-Blank-Lines"}) {
      TLongOptions Long;
      EXPECT_EQ(ApplyLongOption(Word, Long, InSettingsFile), A) << Word;
      EXPECT_TRUE(Long.KeepBlankLines);
      EXPECT_FALSE(Long.KeepComments);
      EXPECT_EQ(Long.Mode, C0);
    }
  }
  TLongOptions Long;
  EXPECT_EQ(ApplyLongOption("--keep-blank-line", Long), TLongResult::Unknown);
  EXPECT_EQ(ApplyLongOption("--keep-blank-lines=1", Long), TLongResult::Unknown);
}

INSTANTIATE_TEST_SUITE_P(
    Each, LongOptions,
    testing::Values(LongCase{{"--stdout"}, A, TMode::Stdout, false, false, false, false, false, false, 0},
                    LongCase{{"--in-place"}, A, TMode::InPlace, false, false, false, false, false, false, 0},
                    LongCase{{"--CHECK"}, A, TMode::Check, false, false, false, false, false, false, 0},
                    LongCase{{"--check", "--check"}, A, TMode::Check, false, false, false, false, false, false, 0},
                    LongCase{{"--check", "--stdout"}, TLongResult::SecondMode, TMode::Check, false, false, false, false,
                             false, false, 0},
                    LongCase{{"--keep-comments"}, A, C0, true, false, false, false, false, false, 0},
                    LongCase{{"--yes"}, A, C0, false, true, false, false, false, false, 0},
                    LongCase{{"--Lf"}, A, C0, false, false, true, false, false, false, 0},
                    LongCase{{"--no-config"}, A, C0, false, false, false, true, false, false, 0},
                    LongCase{{"--help"}, A, C0, false, false, false, false, true, false, 0},
                    LongCase{{"--version"}, A, C0, false, false, false, false, false, true, 0},
                    LongCase{{"--jobs=8"}, A, C0, false, false, false, false, false, false, 8},
                    LongCase{{"--jobs=1024"}, A, C0, false, false, false, false, false, false, 1024},
                    LongCase{{"--jobs=2", "--jobs=3"}, A, C0, false, false, false, false, false, false, 3},
                    LongCase{{"--jobs=1025"}, TLongResult::BadValue, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--jobs=0"}, TLongResult::BadValue, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--jobs=-1"}, TLongResult::BadValue, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--jobs=4x"}, TLongResult::BadValue, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--jobs="}, TLongResult::BadValue, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--jobs"}, TLongResult::BadValue, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--"}, TLongResult::Unknown, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--std"}, TLongResult::Unknown, C0, false, false, false, false, false, false, 0},
                    LongCase{{"--stdout=x"}, TLongResult::Unknown, C0, false, false, false, false, false, false, 0}));

struct WidthCase {
  const char* Arg;
  TLongResult Result;
  unsigned Width;  // what Long.Width holds after it
};

class WidthOption : public testing::TestWithParam<WidthCase> {};

TEST_P(WidthOption, TakesAWholeNumberOfColumnsFrom40To1000) {
  TLongOptions Long;
  EXPECT_EQ(ApplyLongOption(GetParam().Arg, Long), GetParam().Result);
  EXPECT_EQ(Long.Width, GetParam().Width);
  EXPECT_EQ(ApplyLongOption(GetParam().Arg, Long, true), GetParam().Result) << "in the settings file";
}

INSTANTIATE_TEST_SUITE_P(
    Values, WidthOption,
    testing::Values(WidthCase{"--width=40", A, 40}, WidthCase{"--width=100", A, 100}, WidthCase{"--WIDTH=1000", A, 1000},
                    WidthCase{"--width=39", TLongResult::BadWidth, 0}, WidthCase{"--width=1001", TLongResult::BadWidth, 0},
                    WidthCase{"--width=0", TLongResult::BadWidth, 0}, WidthCase{"--width=-80", TLongResult::BadWidth, 0},
                    WidthCase{"--width=80x", TLongResult::BadWidth, 0}, WidthCase{"--width=", TLongResult::BadWidth, 0},
                    WidthCase{"--width", TLongResult::BadWidth, 0},
                    WidthCase{"--width=99999999999", TLongResult::BadWidth, 0}));

TEST(WidthOption, TheRefusalNamesTheRange) {
  EXPECT_EQ(LongRefusal(TLongResult::BadWidth, 1),
            "the line width must be a whole number of columns from 40 to 1000 (--width=N)");
  EXPECT_EQ(LongRefusal(TLongResult::BadWidth, 0), "la larghezza delle righe va da 40 a 1000 colonne (--width=N)");
}

TEST(LongOptions, AModeIsNotASettingOfTheFile) {
  TLongOptions Long;
  for (const char* Mode : {"--stdout", "--in-place", "--check"})
    EXPECT_EQ(ApplyLongOption(Mode, Long, true), TLongResult::NotASetting) << Mode;
  EXPECT_EQ(Long.Mode, TMode::Classic);
  EXPECT_EQ(ApplyLongOption("--lf", Long, true), TLongResult::Applied);
}

struct WordCase {
  std::string Word;
  bool InSettingsFile;
  std::string Refusal;  // English; empty: applied
};

class OptionWords : public testing::TestWithParam<WordCase> {};

TEST_P(OptionWords, AreAppliedOrRefusedWithTheirReason) {
  const WordCase& C = GetParam();
  std::string Screen;
  platform::Console Con(Screen, false);
  TFrontEnd Front(Con);
  Front.Language = 1;
  TConsoleFormatter Formatter(Front);
  TLongOptions Long;
  bool Help = false;
  EXPECT_EQ(ApplyOptionWord(C.Word, Formatter, Front, Long, C.InSettingsFile, Help), C.Refusal);
  EXPECT_EQ(Screen, "");  // never the help screen
}

INSTANTIATE_TEST_SUITE_P(
    Words, OptionWords,
    testing::Values(WordCase{"-k2", true, ""}, WordCase{"/k2", true, ""}, WordCase{"-s10", false, ""},
                    WordCase{"-p-", true, ""}, WordCase{"-lx", true, ""}, WordCase{"--lf", true, ""},
                    WordCase{"-h", false, ""},
                    WordCase{"-k5", true, "-k takes a digit from 1 to 4"},
                    WordCase{"-V", false, "-v takes a digit from 1 to 4"},
                    WordCase{"-s$B", true, "-s takes a whole number from 1 to 10"},
                    WordCase{"-x", true, "unknown option"}, WordCase{"-", false, "unknown option"},
                    WordCase{"--x", true, "unknown option"},
                    WordCase{"-h", true, "not a setting (the settings file takes -k -v -s -p -l and the long options but the modes)"},
                    WordCase{"--stdout", true, "not a setting (the settings file takes -k -v -s -p -l and the long options but the modes)"},
                    WordCase{"prog.pas", true, "not an option"}));

TEST(OptionWords, SetTheFieldsAndTheLanguage) {
  std::string Screen;
  platform::Console Con(Screen, false);
  TFrontEnd Front(Con);
  TConsoleFormatter Formatter(Front);
  TLongOptions Long;
  bool Help = false;
  for (const char* Word : {"-k3", "-V1", "-s$A", "-p", "-LE", "--keep-comments"})
    EXPECT_EQ(ApplyOptionWord(Word, Formatter, Front, Long, true, Help), "") << Word;
  EXPECT_EQ(Formatter.KeywordCase, 2);
  EXPECT_EQ(Formatter.IdentCase, 0);
  EXPECT_EQ(Formatter.IndentWidth, 10);
  EXPECT_FALSE(Formatter.Divider);
  EXPECT_EQ(Front.Language, 1);
  EXPECT_TRUE(Long.KeepComments);
  EXPECT_FALSE(Help);
  EXPECT_EQ(ApplyOptionWord("-h", Formatter, Front, Long, false, Help), "");
  EXPECT_TRUE(Help);
}

}  // namespace

namespace {

TEST(LongOptions, LineEndsStdinNameAndTheEndOfTheOptions) {
  TLongOptions Long;
  EXPECT_EQ(ApplyLongOption("--crlf", Long), TLongResult::Applied);
  EXPECT_TRUE(Long.CrLf);
  EXPECT_EQ(ApplyLongOption("--LF", Long), TLongResult::Applied);
  EXPECT_TRUE(Long.Lf);
  EXPECT_FALSE(Long.CrLf);  // the last one given wins
  EXPECT_EQ(ApplyLongOption("--stdin-name=src/a b.pas", Long), TLongResult::Applied);
  EXPECT_EQ(Long.StdinName, "src/a b.pas");
  EXPECT_EQ(ApplyLongOption("--stdin-name=", Long), TLongResult::NoName);
  EXPECT_EQ(ApplyLongOption("--stdin-name", Long), TLongResult::NoName);
  EXPECT_EQ(ApplyLongOption("--stdin-name=x.pas", Long, true), TLongResult::NotASetting);
  EXPECT_EQ(ApplyLongOption("--", Long), TLongResult::Unknown);
  EXPECT_EQ(OptionsEnd({"a", "--", "--stdout", "--"}), 1u);
  EXPECT_EQ(OptionsEnd({"a", "-k2"}), 2u);
  EXPECT_EQ(OptionsEnd({}), 0u);
}

// --dialect takes its three values in any case, the last one wins, anything else is refused.
TEST(LongOptions, DialectTakesAutoTpOrObjpas) {
  const std::pair<const char*, TDialect> Accepted[] = {
      {"--dialect=objpas", TDialect::ObjectPascal}, {"--dialect=TP", TDialect::TurboPascal},
      {"--Dialect=Auto", TDialect::Auto}};
  for (const auto& [Arg, Dialect] : Accepted) {
    TLongOptions Long;
    Long.Dialect = TDialect::TurboPascal;
    EXPECT_EQ(ApplyLongOption(Arg, Long, true), TLongResult::Applied) << Arg;
    EXPECT_EQ(Long.Dialect, Dialect) << Arg;
  }
  for (const char* Arg : {"--dialect", "--dialect=", "--dialect=delphi", "--dialect=objpas2"}) {
    TLongOptions Long;
    EXPECT_EQ(ApplyLongOption(Arg, Long), TLongResult::BadDialect) << Arg;
    EXPECT_EQ(Long.Dialect, TDialect::Auto) << Arg;
  }
  EXPECT_EQ(LongRefusal(TLongResult::BadDialect, 1), "--dialect takes auto, tp or objpas");
  EXPECT_EQ(LongRefusal(TLongResult::BadDialect, 0), "--dialect vuole auto, tp o objpas");
}

}  // namespace
