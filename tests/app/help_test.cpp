// The help screens line by line, the blinking last text of the English one, and what the screen leaves behind.
#include "app/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/help_texts.h"

namespace {

struct Shown {
  std::string Screen;
  bool GoOn;
  std::uint8_t Attr;
  bool DirectVideo;
};

Shown Show(std::uint8_t Language, bool Ansi, std::uint8_t Attr = platform::Console::StartAttr) {
  std::string Screen;
  platform::Console Con(Screen, Ansi);
  Con.SetTextAttr(Attr);
  TFrontEnd Front(Con);
  Front.Language = Language;
  ShowHelp(Front);
  return {Screen, Front.GoOn, Con.TextAttr(), Con.DirectVideo};
}

TEST(Help, ItalianScreenHasTwentyEndedLines) {
  Shown S = Show(0, false);
  EXPECT_EQ(S.Screen, help_texts::Joined(help_texts::Italian));
  EXPECT_FALSE(S.GoOn);
  EXPECT_TRUE(S.DirectVideo);
}

TEST(Help, EnglishScreenEndsWithTheExcuseAndNoLineEnd) {
  Shown S = Show(1, false);
  EXPECT_EQ(S.Screen, help_texts::Joined(help_texts::English) + "Excuse for misstakes ;-) ");
  EXPECT_FALSE(S.GoOn);
  EXPECT_TRUE(S.DirectVideo);
  EXPECT_EQ(S.Attr, platform::Console::StartAttr);
}

TEST(Help, TheExcuseBlinksOnATerminal) {
  Shown S = Show(1, true);
  EXPECT_EQ(S.Screen, help_texts::Joined(help_texts::English) + "\x1b[0;5mExcuse for misstakes ;-) ");
  EXPECT_EQ(S.Attr, platform::Console::StartAttr);
  // Whatever the attribute was, the blink bit is toggled and the attribute restored.
  Shown Coloured = Show(1, true, 0x1E);
  EXPECT_NE(Coloured.Screen.find("\x1b[0;93;44;5mExcuse"), std::string::npos) << Coloured.Screen;
  EXPECT_EQ(Coloured.Attr, 0x1E);
}

TEST(Help, OtherLanguagesShowNothingAndGoOn) {
  Shown S = Show(2, false);
  EXPECT_EQ(S.Screen, "");
  EXPECT_TRUE(S.GoOn);
}

TEST(Help, ColonsLineUpAndTheUsageLineFillsARow) {
  for (const auto* Lines : {&help_texts::Italian, &help_texts::English}) {
    EXPECT_EQ((*Lines)[1].size(), 80u);
    for (std::size_t I = 2; I < Lines->size(); ++I) {
      // The 14th character of an 8-space text, the 6th of a 16-space one.
      EXPECT_EQ((*Lines)[I].find(':'), 21u) << (*Lines)[I];
    }
  }
}

}  // namespace
