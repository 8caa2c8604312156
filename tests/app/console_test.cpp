// The text console as the front end uses it: code page 437 as UTF-8, colour attribute to escape codes, plain output.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Console, WritesCodePage437AsUtf8) {
  std::string Out;
  platform::Console Con(Out, false);
  Con.Write("\x8a\x95\x97\x85\x8d\xdb");
  EXPECT_EQ(Out, "èòùàì█");
  Out.clear();
  Con.Write("\x80\x9b\xe1\xfe\xff");
  EXPECT_EQ(Out, "Ç¢ß■\xc2\xa0");
  Out.clear();
  // Names are the terminal's own bytes already.
  Con.WriteRaw("\xc3\xa8");
  EXPECT_EQ(Out, "\xc3\xa8");
}

TEST(Console, ControlCharactersAndLineEnds) {
  std::string Out;
  platform::Console Con(Out, true);
  Con.Write("\r\n\a");
  Con.LineEnd();
  EXPECT_EQ(Out, "\r\n\a\r\n");
}

struct SgrCase {
  std::uint8_t Attr;
  std::string Sgr;
};

class Sgr : public testing::TestWithParam<SgrCase> {};

TEST_P(Sgr, MapsPcColoursToAnsiOrder) { EXPECT_EQ(platform::Console::SgrFor(GetParam().Attr), GetParam().Sgr); }

INSTANTIATE_TEST_SUITE_P(
    Attributes, Sgr,
    testing::Values(SgrCase{0x07, "\x1b[0m"}, SgrCase{0x41, "\x1b[0;34;41m"}, SgrCase{0x87, "\x1b[0;5m"},
                    SgrCase{0x01, "\x1b[0;34m"}, SgrCase{0x02, "\x1b[0;32m"}, SgrCase{0x03, "\x1b[0;36m"},
                    SgrCase{0x04, "\x1b[0;31m"}, SgrCase{0x05, "\x1b[0;35m"}, SgrCase{0x06, "\x1b[0;33m"},
                    SgrCase{0x00, "\x1b[0;30m"}, SgrCase{0x08, "\x1b[0;90m"}, SgrCase{0x0F, "\x1b[0;97m"},
                    SgrCase{0x0E, "\x1b[0;93m"}, SgrCase{0x17, "\x1b[0;44m"}, SgrCase{0x27, "\x1b[0;42m"},
                    SgrCase{0x37, "\x1b[0;46m"}, SgrCase{0x57, "\x1b[0;45m"}, SgrCase{0x67, "\x1b[0;43m"},
                    SgrCase{0x77, "\x1b[0;47m"}, SgrCase{0xF0, "\x1b[0;30;47;5m"}));

TEST(Console, ColoursAreSelectedOnlyWhenTextIsWritten) {
  std::string Out;
  platform::Console Con(Out, true);
  Con.TextColor(1);
  Con.TextBackground(4);
  EXPECT_EQ(Con.TextAttr(), 0x41);
  Con.Write("\r");
  EXPECT_EQ(Out, "\r");
  Con.Write("ab");
  Con.Write("c");
  EXPECT_EQ(Out, "\r\x1b[0;34;41mabc");
  Out.clear();
  // Set and restored with nothing in between: nothing at all.
  Con.SetTextAttr(0x1E);
  Con.SetTextAttr(0x41);
  Con.Write("d");
  EXPECT_EQ(Out, "d");
  Out.clear();
  Con.End();
  EXPECT_EQ(Out, "\x1b[0m");
  Out.clear();
  Con.End();
  EXPECT_EQ(Out, "");
}

// WriteRuns is one copy of what the single calls would write, colours included: a run
// in the colour already shown selects none, an empty run selects none either.
TEST(Console, RunsWriteWhatTheSingleCallsWrite) {
  struct Case {
    std::uint8_t Before;  // the attribute set (and maybe shown) before
    bool ShowFirst;       // text written in it first, so the terminal shows it
    std::vector<platform::Console::TextRun> Runs;
  };
  const std::vector<Case> Cases = {
      {0x07, false, {{0x07, "ab"}, {0x41, "\xe2\x96\x88 "}, {0x07, " 50%"}}},
      {0x9E, false, {{0x9E, "ab"}, {0x41, "\xe2\x96\x88"}, {0x9E, "c"}}},
      {0x9E, true, {{0x9E, "ab"}, {0x41, ""}, {0x9E, "c"}}},
      {0x1F, true, {{0x41, "x"}, {0x41, "y"}, {0x1F, ""}}},
      {0x07, false, {}},
  };
  for (bool Ansi : {false, true}) {
    for (const Case& C : Cases) {
      std::string Single, Runs;
      platform::Console One(Single, Ansi), All(Runs, Ansi);
      for (platform::Console* Con : {&One, &All}) {
        Con->SetTextAttr(C.Before);
        if (C.ShowFirst) Con->Write("-");
      }
      One.Write("\r");
      for (const auto& R : C.Runs) {
        One.SetTextAttr(R.Attr);
        One.WriteRaw(R.Bytes);
      }
      switch (C.Runs.size()) {
        case 0: All.WriteRuns("\r", {}); break;
        default: All.WriteRuns("\r", {C.Runs[0], C.Runs[1], C.Runs[2]}); break;
      }
      EXPECT_EQ(Runs, Single) << "ansi " << Ansi << " attribute " << int{C.Before};
      EXPECT_EQ(All.TextAttr(), One.TextAttr());
      EXPECT_TRUE(All.LineOpen());
      // The colours shown afterwards are the same too: the next text selects alike.
      One.SetTextAttr(0x07);
      All.SetTextAttr(0x07);
      One.Write("z");
      All.Write("z");
      EXPECT_EQ(Runs, Single);
    }
  }
}

TEST(Console, PlainConsoleWritesNoEscapes) {
  std::string Out;
  platform::Console Con(Out, false);
  Con.TextColor(1);
  Con.TextBackground(4);
  Con.Write("a");
  Con.SetTextAttr(0x87);
  Con.Write("b");
  Con.End();
  EXPECT_EQ(Out, "ab");
}

TEST(Console, TextColorAndBackgroundKeepTheOtherParts) {
  std::string Out;
  platform::Console Con(Out, false);
  Con.SetTextAttr(0xB7);  // blink, background 3, foreground 7
  Con.TextColor(1);       // clears blink, keeps the background
  EXPECT_EQ(Con.TextAttr(), 0x31);
  Con.SetTextAttr(0x8E);
  Con.TextBackground(4);  // keeps foreground and blink
  EXPECT_EQ(Con.TextAttr(), 0xCE);
  Con.TextColor(0x82);    // a colour with the blink bit sets blink
  EXPECT_EQ(Con.TextAttr(), 0xC2);
}

TEST(Console, SerialRisesWithEveryWrite) {
  std::string Out;
  platform::Console Con(Out, false);
  auto Before = Con.Serial();
  Con.Write("");
  EXPECT_GT(Con.Serial(), Before);
  Before = Con.Serial();
  Con.LineEnd();
  EXPECT_GT(Con.Serial(), Before);
  Before = Con.Serial();
  Con.SetTextAttr(0x41);
  Con.Flush();
  EXPECT_EQ(Con.Serial(), Before);
}

TEST(Console, ColoursFollowTheTerminalUsersWish) {
  struct {
    const char* NoColor;
    const char* Term;
    bool Wanted;
  } Cases[] = {{nullptr, nullptr, true},   {nullptr, "xterm", true}, {"", "xterm", true},
               {"1", "xterm", false},      {"0", nullptr, false},    {nullptr, "dumb", false},
               {nullptr, "dumber", true},  {"", "dumb", false}};
  for (const auto& C : Cases)
    EXPECT_EQ(platform::ColoursWanted(C.NoColor, C.Term), C.Wanted)
        << (C.NoColor ? C.NoColor : "(unset)") << " " << (C.Term ? C.Term : "(unset)");
}

}  // namespace
