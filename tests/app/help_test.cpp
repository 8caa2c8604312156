// The help screens line by line, the blinking last text of the English one, and what the screen leaves behind.
#include "app/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/front_end.h"

namespace {

const std::vector<std::string> Italian = {
    "Sintassi: ",
    "  VELMFMT [in_file[.pas]] [out_file[.vmf]] [-l(i,e)] [-kn] [-vn] [-sn] [-p(+,-)]",
    "        in_file      : File da indentare \"sorgente\"",
    "        out_file     : File indentato che si vuole ottenere \"destinatario\"",
    "        -k[1,2,3,4]  : (default -k1)",
    "                -k1  : Usa dizionario interno per le \"parole riservate\"",
    "                -k2  : Parole riservate MAIUSCOLO",
    "                -k3  : Parole riservate minuscolo",
    "                -k4  : Lascia le parole riservate così come sono",
    "        -v[1,2,3,4]  : (default -v4)",
    "                -v1  : Variabili inizianti con Maiuscola",
    "                -v2  : Variabili in MAIUSCOLO",
    "                -v3  : Variabili minuscolo",
    "                -v4  : Lascia le variabili così come sono",
    "        -sN          : Usa N spazi di indentatura (default N=2)",
    "        -p(+,-)      : (default -p+)",
    "                -p+  : Usa divisore procedure",
    "                -p-  : Non usare divisore procedure",
    "        -h           : Questa schermata di help",
    "        -l(i,e)      : Seleziona lingua (i = italiano, e = inglese) (def. -li)",
};

const std::vector<std::string> English = {
    "Sintax:",
    "  VELMFMT [in_file[.pas]] [out_file[.vmf]] [-l(i,e)] [-kn] [-vn] [-sn] [-p(+,-)]",
    "        in_file      : file that I must indent (source)",
    "        out_file     : new file indented (target)",
    "        -k[1,2,3,4]  : (default -k1)",
    "                -k1  : Use internal dictionary for keywords",
    "                -k2  : Keywords UPPER",
    "                -k3  : Keywords Lower",
    "                -k4  : Let stay keyword as they are. (Ignore case)",
    "        -v[1,2,3,4]  : (default -v4)",
    "                -v1  : Variables starting with 1st char Upper",
    "                -v2  : Variables UPPER",
    "                -v3  : Variables lower",
    "                -v4  : Let stay variables as they are. (Ignore case)",
    "        -sN          : Use N spaces for indent (default N=2)",
    "        -p(+,-)      : (default -p+)",
    "                -p+  : Use procedure divisor",
    "                -p-  : Don' t use procedure divisor",
    "        -h           : This help screen",
    "        -l(i,e)      : Select language (i = italian, e = english) (def. -li)",
};

std::string Joined(const std::vector<std::string>& Lines) {
  std::string S;
  for (const std::string& L : Lines) S += L + "\r\n";
  return S;
}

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
  EXPECT_EQ(S.Screen, Joined(Italian));
  EXPECT_FALSE(S.GoOn);
  EXPECT_TRUE(S.DirectVideo);
}

TEST(Help, EnglishScreenEndsWithTheExcuseAndNoLineEnd) {
  Shown S = Show(1, false);
  EXPECT_EQ(S.Screen, Joined(English) + "Excuse for misstakes ;-) ");
  EXPECT_FALSE(S.GoOn);
  EXPECT_TRUE(S.DirectVideo);
  EXPECT_EQ(S.Attr, platform::Console::StartAttr);
}

TEST(Help, TheExcuseBlinksOnATerminal) {
  Shown S = Show(1, true);
  EXPECT_EQ(S.Screen, Joined(English) + "\x1b[0;5mExcuse for misstakes ;-) ");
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
  for (const auto* Lines : {&Italian, &English}) {
    EXPECT_EQ((*Lines)[1].size(), 80u);
    for (std::size_t I = 2; I < Lines->size(); ++I) {
      // The 14th character of an 8-space text, the 6th of a 16-space one.
      EXPECT_EQ((*Lines)[I].find(':'), 21u) << (*Lines)[I];
    }
  }
}

}  // namespace
