// ShowHelp: the usage line and the list of options, in Italian or English.
#include "app/help.h"

#include <string_view>

namespace {

struct HelpLine {
  int Indent;  // leading spaces, written as a text of their own
  std::string_view Italian;
  std::string_view English;
};

constexpr std::string_view Usage =
    "  VELMFMT [in_file[.pas]] [out_file[.vmf]] [-l(i,e)] [-kn] [-vn] [-sn] [-p(+,-)]";

// Code page 437: "\x8d" is the letter i with a grave accent.
constexpr HelpLine Lines[] = {
    {0, "Sintassi: ", "Sintax:"},
    {0, Usage, Usage},
    {8, "in_file      : File da indentare \"sorgente\"", "in_file      : file that I must indent (source)"},
    {8, "out_file     : File indentato che si vuole ottenere \"destinatario\"",
     "out_file     : new file indented (target)"},
    {8, "-k[1,2,3,4]  : (default -k1)", "-k[1,2,3,4]  : (default -k1)"},
    {16, "-k1  : Usa dizionario interno per le \"parole riservate\"", "-k1  : Use internal dictionary for keywords"},
    {16, "-k2  : Parole riservate MAIUSCOLO", "-k2  : Keywords UPPER"},
    {16, "-k3  : Parole riservate minuscolo", "-k3  : Keywords Lower"},
    {16, "-k4  : Lascia le parole riservate cos\x8d come sono", "-k4  : Let stay keyword as they are. (Ignore case)"},
    {8, "-v[1,2,3,4]  : (default -v4)", "-v[1,2,3,4]  : (default -v4)"},
    {16, "-v1  : Variabili inizianti con Maiuscola", "-v1  : Variables starting with 1st char Upper"},
    {16, "-v2  : Variabili in MAIUSCOLO", "-v2  : Variables UPPER"},
    {16, "-v3  : Variabili minuscolo", "-v3  : Variables lower"},
    {16, "-v4  : Lascia le variabili cos\x8d come sono", "-v4  : Let stay variables as they are. (Ignore case)"},
    {8, "-sN          : Usa N spazi di indentatura (default N=2)", "-sN          : Use N spaces for indent (default N=2)"},
    {8, "-p(+,-)      : (default -p+)", "-p(+,-)      : (default -p+)"},
    {16, "-p+  : Usa divisore procedure", "-p+  : Use procedure divisor"},
    {16, "-p-  : Non usare divisore procedure", "-p-  : Don' t use procedure divisor"},
    {8, "-h           : Questa schermata di help", "-h           : This help screen"},
    {8, "-l(i,e)      : Seleziona lingua (i = italiano, e = inglese) (def. -li)",
     "-l(i,e)      : Select language (i = italian, e = english) (def. -li)"},
};

constexpr std::string_view Spaces = "                ";

}  // namespace

void ShowHelp(TFrontEnd& Front) {
  if (Front.Language > 1) return;
  platform::Console& Con = Front.Con;
  const bool English = Front.Language == 1;
  Con.DirectVideo = false;
  for (const HelpLine& Line : Lines) {
    if (Line.Indent > 0) Con.Write(Spaces.substr(0, static_cast<std::size_t>(Line.Indent)));
    Con.Write(English ? Line.English : Line.Italian);
    Con.LineEnd();
  }
  if (English) {
    Con.SetTextAttr(static_cast<std::uint8_t>(Con.TextAttr() + platform::Console::BlinkBit));
    Con.Write("Excuse for misstakes ;-) ");
    Con.SetTextAttr(static_cast<std::uint8_t>(Con.TextAttr() - platform::Console::BlinkBit));
  }
  Con.DirectVideo = true;
  Con.Flush();
  Front.GoOn = false;
}
