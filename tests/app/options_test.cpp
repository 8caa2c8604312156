// The command-line parse: names and their completion, every option and value, when help is shown and in which language.
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/console_formatter.h"
#include "app/front_end.h"

namespace {

struct Parsed {
  TParseOutcome Outcome;
  std::string Screen;  // what the parse wrote: only ever a help screen
  bool GoOn;
  std::uint8_t Language;
  std::string InName, OutName;
  TTypedNames Typed;
  std::uint8_t KeywordCase, IdentCase, IndentWidth;
  bool Divider;
};

Parsed Parse(const std::vector<std::string>& Args) {
  std::string Screen;
  platform::Console Con(Screen, false);
  TFrontEnd Front(Con);
  TConsoleFormatter Formatter(Front);
  TTypedNames Typed;
  TParseOutcome Outcome = ParseCommandLine(Args, Formatter, Front, Typed);
  return {Outcome,          Screen,           Front.GoOn,           Front.Language,
          Formatter.InName, Formatter.OutName, Typed,                Formatter.KeywordCase,
          Formatter.IdentCase, Formatter.IndentWidth, Formatter.Divider};
}

const std::string ItalianHelp = "Sintassi: \r\n";
const std::string EnglishHelp = "Sintax:\r\n";

struct NameCase {
  std::vector<std::string> Args;
  std::string InName, OutName, TypedIn, TypedOut;
};

class NameCompletion : public testing::TestWithParam<NameCase> {};

TEST_P(NameCompletion, CompletesShownAndTypedNames) {
  const NameCase& C = GetParam();
  Parsed P = Parse(C.Args);
  ASSERT_EQ(P.Outcome, TParseOutcome::Accepted);
  EXPECT_TRUE(P.GoOn);
  EXPECT_EQ(P.Screen, "");
  EXPECT_EQ(P.InName, C.InName);
  EXPECT_EQ(P.OutName, C.OutName);
  EXPECT_EQ(P.Typed.In, C.TypedIn);
  EXPECT_EQ(P.Typed.Out, C.TypedOut);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameCompletion,
    testing::Values(
        NameCase{{"prog"}, "PROG.PAS", "PROG.VMF", "prog.pas", "prog.vmf"},
        NameCase{{"prog.txt"}, "PROG.TXT", "PROG.VMF", "prog.txt", "prog.vmf"},
        NameCase{{"prog", "out"}, "PROG.PAS", "OUT.VMF", "prog.pas", "out.vmf"},
        NameCase{{"prog", "out.lst"}, "PROG.PAS", "OUT.LST", "prog.pas", "out.lst"},
        // After "--" every argument is a name, one that begins with "-" too.
        NameCase{{"--", "-dash"}, "-DASH.PAS", "-DASH.VMF", "-dash.pas", "-dash.vmf"},
        NameCase{{"-le", "--", "-in", "-out"}, "-IN.PAS", "-OUT.VMF", "-in.pas", "-out.vmf"},
        NameCase{{"prog", "--", "/k2"}, "PROG.PAS", "/K2.VMF", "prog.pas", "/k2.vmf"},
        // An extension the parse adds follows the case of the text it is added to.
        NameCase{{"Prog"}, "PROG.PAS", "PROG.VMF", "Prog.PAS", "Prog.VMF"},
        NameCase{{"prog", "Out"}, "PROG.PAS", "OUT.VMF", "prog.pas", "Out.VMF"},
        NameCase{{"PROG.pas"}, "PROG.PAS", "PROG.VMF", "PROG.pas", "PROG.VMF"},
        NameCase{{"prog.Pas"}, "PROG.PAS", "PROG.VMF", "prog.Pas", "prog.vmf"},
        NameCase{{"src/Unit1"}, "SRC/UNIT1.PAS", "SRC/UNIT1.VMF", "src/Unit1.PAS", "src/Unit1.VMF"},
        // The folders take no part in the extension rules: only the name after the last "/".
        NameCase{{"../src/prog"}, "../SRC/PROG.PAS", "../SRC/PROG.VMF", "../src/prog.pas", "../src/prog.vmf"},
        NameCase{{"../src/prog.pas"}, "../SRC/PROG.PAS", "../SRC/PROG.VMF", "../src/prog.pas", "../src/prog.vmf"},
        NameCase{{"./prog.pas"}, "./PROG.PAS", "./PROG.VMF", "./prog.pas", "./prog.vmf"},
        NameCase{{"dir.d/prog"}, "DIR.D/PROG.PAS", "DIR.D/PROG.VMF", "dir.d/prog.pas", "dir.d/prog.vmf"},
        NameCase{{"my.proj/prog.x.y"}, "MY.PROJ/PROG.X.Y", "MY.PROJ/PROG.VMF", "my.proj/prog.x.y", "my.proj/prog.vmf"},
        NameCase{{"prog", "out.d/lst"}, "PROG.PAS", "OUT.D/LST.VMF", "prog.pas", "out.d/lst.vmf"},
        NameCase{{"Src/unit1"}, "SRC/UNIT1.PAS", "SRC/UNIT1.VMF", "Src/unit1.pas", "Src/unit1.vmf"},
        NameCase{{"../.profile"}, "../.PROFILE", "../.VMF", "../.profile", "../.vmf"},
        // A "/" that begins a path with a second "/", or an existing name, is no option.
        NameCase{{"/home/me/prog"}, "/HOME/ME/PROG.PAS", "/HOME/ME/PROG.VMF", "/home/me/prog.pas", "/home/me/prog.vmf"},
        NameCase{{"/a/b.c/prog", "/k3", "/x/out"}, "/A/B.C/PROG.PAS", "/X/OUT.VMF", "/a/b.c/prog.pas", "/x/out.vmf"},
        NameCase{{"prog", "/tmp"}, "PROG.PAS", "/TMP.VMF", "prog.pas", "/tmp.vmf"},
        // Options may stand anywhere between the names.
        NameCase{{"-k2", "prog", "-v1", "out", "-p-"}, "PROG.PAS", "OUT.VMF", "prog.pas", "out.vmf"}));

TEST(NameCompletion, LongNamesAreKeptWhole) {
  // A name cut at 255 characters would open or create some other file.
  Parsed Long = Parse({std::string(300, 'a')});
  EXPECT_EQ(Long.InName, std::string(300, 'A') + ".PAS");
  EXPECT_EQ(Long.Typed.In, std::string(300, 'a') + ".pas");
  Parsed Near = Parse({std::string(253, 'b')});
  EXPECT_EQ(Near.InName, std::string(253, 'B') + ".PAS");
  EXPECT_EQ(Near.OutName, std::string(253, 'B') + ".VMF");
  EXPECT_EQ(Near.Typed.In, std::string(253, 'b') + ".pas");
}

struct SettingCase {
  std::vector<std::string> Args;
  std::uint8_t KeywordCase, IdentCase, IndentWidth;
  bool Divider;
  std::uint8_t Language;
};

class Settings : public testing::TestWithParam<SettingCase> {};

TEST_P(Settings, AreWrittenIntoTheFormatter) {
  const SettingCase& C = GetParam();
  std::vector<std::string> Args = C.Args;
  Args.insert(Args.begin(), "prog");
  Parsed P = Parse(Args);
  ASSERT_EQ(P.Outcome, TParseOutcome::Accepted) << P.Screen;
  EXPECT_EQ(P.KeywordCase, C.KeywordCase);
  EXPECT_EQ(P.IdentCase, C.IdentCase);
  EXPECT_EQ(P.IndentWidth, C.IndentWidth);
  EXPECT_EQ(P.Divider, C.Divider);
  EXPECT_EQ(P.Language, C.Language);
}

INSTANTIATE_TEST_SUITE_P(
    Options, Settings,
    testing::Values(SettingCase{{}, 0, 3, 2, true, 0},
                    SettingCase{{"-K3"}, 2, 3, 2, true, 0}, SettingCase{{"-k3"}, 2, 3, 2, true, 0},
                    SettingCase{{"/k3"}, 2, 3, 2, true, 0}, SettingCase{{"-k12"}, 0, 3, 2, true, 0},
                    SettingCase{{"-k4"}, 3, 3, 2, true, 0}, SettingCase{{"-v4"}, 0, 3, 2, true, 0},
                    SettingCase{{"-v1"}, 0, 0, 2, true, 0}, SettingCase{{"-V2x"}, 0, 1, 2, true, 0},
                    SettingCase{{"-k2", "-k3"}, 2, 3, 2, true, 0}, SettingCase{{"-s4"}, 0, 3, 4, true, 0},
                    SettingCase{{"-s1"}, 0, 3, 1, true, 0}, SettingCase{{"-s10"}, 0, 3, 10, true, 0},
                    SettingCase{{"-s$A"}, 0, 3, 10, true, 0}, SettingCase{{"-s$a"}, 0, 3, 10, true, 0},
                    SettingCase{{"-s+3"}, 0, 3, 3, true, 0}, SettingCase{{"-s 3"}, 0, 3, 3, true, 0},
                    SettingCase{{"-p"}, 0, 3, 2, false, 0}, SettingCase{{"-p-"}, 0, 3, 2, false, 0},
                    SettingCase{{"-px"}, 0, 3, 2, false, 0}, SettingCase{{"-p+x"}, 0, 3, 2, false, 0},
                    SettingCase{{"-p-", "-p+"}, 0, 3, 2, true, 0}, SettingCase{{"/P+"}, 0, 3, 2, true, 0},
                    SettingCase{{"-le"}, 0, 3, 2, true, 1}, SettingCase{{"-LE"}, 0, 3, 2, true, 1},
                    SettingCase{{"-lex"}, 0, 3, 2, true, 1}, SettingCase{{"-le", "-li"}, 0, 3, 2, true, 0},
                    SettingCase{{"-le", "-lx"}, 0, 3, 2, true, 1}, SettingCase{{"-le", "-l"}, 0, 3, 2, true, 1},
                    SettingCase{{"-lx"}, 0, 3, 2, true, 0}));

struct HelpCase {
  std::vector<std::string> Args;
  TParseOutcome Outcome;
  std::string Screen;  // the first line of the help screen shown
  std::uint8_t Language;
};

class HelpShown : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpShown, EndsTheParse) {
  const HelpCase& C = GetParam();
  Parsed P = Parse(C.Args);
  EXPECT_EQ(P.Outcome, C.Outcome);
  EXPECT_FALSE(P.GoOn);
  EXPECT_EQ(P.Screen.substr(0, C.Screen.size()), C.Screen);
  // Shown once only.
  EXPECT_EQ(P.Screen.find(C.Screen, 1), std::string::npos);
  EXPECT_EQ(P.Language, C.Language);
}

constexpr TParseOutcome Asked = TParseOutcome::HelpAsked;
constexpr TParseOutcome Refused = TParseOutcome::Refused;

INSTANTIATE_TEST_SUITE_P(
    Help, HelpShown,
    testing::Values(HelpCase{{}, Asked, ItalianHelp, 0}, HelpCase{{"-h"}, Asked, ItalianHelp, 0},
                    HelpCase{{"/H"}, Asked, ItalianHelp, 0}, HelpCase{{"prog", "-h"}, Asked, ItalianHelp, 0},
                    HelpCase{{"-le", "-h"}, Asked, EnglishHelp, 1},
                    // Nothing after the option that shows help is looked at.
                    HelpCase{{"-h", "-le"}, Asked, ItalianHelp, 0}, HelpCase{{"-h", "-x"}, Asked, ItalianHelp, 0},
                    HelpCase{{"-x", "-le"}, Refused, ItalianHelp, 0},
                    HelpCase{{"-le", "-x"}, Refused, EnglishHelp, 1}, HelpCase{{"-x", "-h"}, Refused, ItalianHelp, 0},
                    HelpCase{{"-"}, Refused, ItalianHelp, 0}, HelpCase{{"/"}, Refused, ItalianHelp, 0},
                    // No second "/" and nothing of that name: an option letter like any other.
                    HelpCase{{"prog", "/velmora-no-such-name"}, Refused, ItalianHelp, 0},
                    HelpCase{{"-5"}, Refused, ItalianHelp, 0},
                    HelpCase{{"prog", "-k5"}, Refused, ItalianHelp, 0}, HelpCase{{"prog", "-k0"}, Refused, ItalianHelp, 0},
                    HelpCase{{"prog", "-kx"}, Refused, ItalianHelp, 0}, HelpCase{{"prog", "-k"}, Refused, ItalianHelp, 0},
                    HelpCase{{"prog", "-v5"}, Refused, ItalianHelp, 0}, HelpCase{{"prog", "-v"}, Refused, ItalianHelp, 0},
                    HelpCase{{"prog", "-s0"}, Refused, ItalianHelp, 0}, HelpCase{{"prog", "-s11"}, Refused, ItalianHelp, 0},
                    HelpCase{{"prog", "-sx"}, Refused, ItalianHelp, 0}, HelpCase{{"prog", "-s"}, Refused, ItalianHelp, 0},
                    HelpCase{{"prog", "-s4x"}, Refused, ItalianHelp, 0}, HelpCase{{"prog", "-s-1"}, Refused, ItalianHelp, 0},
                    HelpCase{{"prog", "-s$B"}, Refused, ItalianHelp, 0},
                    // Arguments, but no input name.
                    HelpCase{{"-le"}, Refused, EnglishHelp, 1}, HelpCase{{"-p+", "-k2"}, Refused, ItalianHelp, 0},
                    HelpCase{{""}, Refused, ItalianHelp, 0}, HelpCase{{"", "out"}, Refused, ItalianHelp, 0}));

// A third name is refused with one line on standard error (no help screen): it would
// be taken for nothing, or the last one for an output that is some other file.
TEST(MoreThanTwoNames, AreRefusedNamingTheExtraOne) {
  struct Case {
    std::vector<std::string> Args;
    std::string Extra;
    std::uint8_t Language;
  } Cases[] = {{{"a", "b", "c"}, "c", 0},
               {{"a.pas", "b.pas", "c.pas", "d.pas"}, "c.pas", 0},
               {{"a", "b", "c", "-le"}, "c", 1},
               {{"a", "--", "b", "-c"}, "-c", 0}};
  for (const Case& C : Cases) {
    testing::internal::CaptureStderr();
    Parsed P = Parse(C.Args);
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(P.Outcome, TParseOutcome::Refused) << C.Args.size();
    EXPECT_FALSE(P.GoOn);
    EXPECT_EQ(P.Screen, "");
    EXPECT_EQ(Err.rfind("velmfmt: " + C.Extra + ": ", 0), 0u) << Err;
    EXPECT_NE(Err.find("--in-place"), std::string::npos) << Err;
    EXPECT_NE(Err.find("--stdout"), std::string::npos) << Err;
    EXPECT_NE(Err.find(C.Language == 0 ? "un nome di troppo" : "one name too many"), std::string::npos) << Err;
    EXPECT_EQ(std::count(Err.begin(), Err.end(), '\n'), 1) << Err;
  }
}

TEST(HelpShown, LeavesTheNamesAsTheyWere) {
  Parsed P = Parse({"prog", "out", "-q"});
  EXPECT_EQ(P.InName, "PROG");
  EXPECT_EQ(P.OutName, "OUT");
}

TEST(TypedExtension, FollowsUpperCaseLettersOnly) {
  EXPECT_EQ(TypedExtension("prog", ".pas", ".PAS"), ".pas");
  EXPECT_EQ(TypedExtension("../x1_", ".pas", ".PAS"), ".pas");
  EXPECT_EQ(TypedExtension("", ".vmf", ".VMF"), ".vmf");
  EXPECT_EQ(TypedExtension("pRog", ".pas", ".PAS"), ".PAS");
  EXPECT_EQ(TypedExtension("\xc3\x89t\xc3\xa9", ".pas", ".PAS"), ".pas");  // only A to Z count
}

}  // namespace
