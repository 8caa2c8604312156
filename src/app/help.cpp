// ShowHelp: the usage line and the list of options, in Italian or English.
#include "app/help.h"

#include <cstdint>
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
    {8, "--help       : Tutte le opzioni, e le modalit\x85 --stdout, --in-place, --check",
     "--help       : All the options, and the modes --stdout, --in-place, --check"},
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

namespace {

constexpr std::string_view LongHelpItalian =
    "Uso:\n"
    "  velmfmt [in_file[.pas]] [out_file[.vmf]] [opzioni]  riepilogo, domanda, poi in_file in out_file\n"
    "  velmfmt --stdout [FILE...] [opzioni]    ogni FILE (o lo standard input) formattato sullo standard output\n"
    "  velmfmt --in-place PERCORSO... [opzioni]  ogni file sostituito dal suo testo formattato\n"
    "                                          (solo con --keep-comments)\n"
    "  velmfmt --check [PERCORSO...] [opzioni] scrive i nomi dei file che la formattazione cambierebbe\n"
    "Una cartella sta per ogni file .pas e .pp che contiene (le cartelle che iniziano con \".\" escluse).\n"
    "\n"
    "Opzioni:\n"
    "  -k1 .. -k4        parole riservate: dizionario interno (default), MAIUSCOLO, minuscolo, come sono\n"
    "  -v1 .. -v4        identificatori: Iniziale maiuscola, MAIUSCOLO, minuscolo, come sono (default)\n"
    "  -sN               N spazi di indentatura, da 1 a 10 (default 2)\n"
    "  -p+ / -p-         divisore prima di ogni procedura (default) / nessun divisore\n"
    "  -li / -le         testi in italiano / in inglese (default: la lingua del locale)\n"
    "  -h                la schermata di help classica\n"
    "  --keep-comments   conserva i commenti (senza, ogni commento viene tolto)\n"
    "  --keep-blank-lines  una riga vuota dove l'autore ne aveva tra due istruzioni o dichiarazioni\n"
    "  --lf / --crlf     righe terminate da LF / da CR LF (modalit\xc3\xa0 silenziose: come nell'input)\n"
    "  --stdin-name=PERCORSO  il nome dello standard input (messaggi, impostazioni, estensione)\n"
    "  --dialect=D       auto (default): Object Pascal se il file lo dice; tp; objpas\n"
    "  --width=N         nessuna riga pi\xc3\xb9 lunga di N colonne, da 40 a 1000 (default: nessun limite)\n"
    "  --jobs=N          N file formattati insieme (default: uno per processore)\n"
    "  --yes             l'esecuzione classica senza la domanda\n"
    "  --no-config       non legge il file delle impostazioni\n"
    "  --help            questo testo\n"
    "  --version         la versione\n"
    "  --                fine delle opzioni: ogni argomento dopo \xc3\xa8 un nome\n"
    "\n"
    "File delle impostazioni: .velmfmt nella cartella di ogni file o nella pi\xc3\xb9 vicina sopra di essa\n"
    "(standard input: la cartella corrente, o quella di --stdin-name); contiene opzioni come sulla\n"
    "riga di comando (non le modalit\xc3\xa0), separate da spazi o righe; un \"#\" a inizio riga o dopo\n"
    "uno spazio apre un commento. La riga di comando prevale.\n"
    "\n"
    "Stato di uscita: 0 fatto; 1 un file non riuscito, o --check ha trovato un file da cambiare;\n"
    "2 riga di comando rifiutata.\n";

constexpr std::string_view LongHelpEnglish =
    "Usage:\n"
    "  velmfmt [in_file[.pas]] [out_file[.vmf]] [options]  summary, prompt, then in_file into out_file\n"
    "  velmfmt --stdout [FILE...] [options]    each FILE (or standard input) formatted to standard output\n"
    "  velmfmt --in-place PATH... [options]    each file replaced by its formatted text\n"
    "                                          (only with --keep-comments)\n"
    "  velmfmt --check [PATH...] [options]     names the files that formatting would change\n"
    "A folder stands for every .pas and .pp file under it (folders beginning with \".\" skipped).\n"
    "\n"
    "Options:\n"
    "  -k1 .. -k4        keywords: internal dictionary (default), UPPER, lower, as written\n"
    "  -v1 .. -v4        identifiers: First letter upper, UPPER, lower, as written (default)\n"
    "  -sN               N spaces per indentation level, 1 to 10 (default 2)\n"
    "  -p+ / -p-         a divider before each routine heading (default) / none\n"
    "  -li / -le         Italian / English texts (default: the locale's language)\n"
    "  -h                the classic help screen\n"
    "  --keep-comments   keep the comments (without it every comment is removed)\n"
    "  --keep-blank-lines  one empty line where the author had some between two statements or declarations\n"
    "  --lf / --crlf     lines end with LF / with CR LF (quiet modes: as in the input)\n"
    "  --stdin-name=PATH the name of standard input (messages, settings file, extension)\n"
    "  --dialect=D       auto (default): Object Pascal where the file says so; tp; objpas\n"
    "  --width=N         no line longer than N columns, 40 to 1000 (default: no limit)\n"
    "  --jobs=N          N files formatted at once (default: one per processor)\n"
    "  --yes             the classic run without the prompt\n"
    "  --no-config       do not read the settings file\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "  --                end of the options: every argument after it is a name\n"
    "\n"
    "Settings file: .velmfmt in each file's folder or the nearest folder above it (standard input:\n"
    "the current folder, or that of --stdin-name) holds options as typed on the command line (not\n"
    "the modes), separated by blanks or lines; a \"#\" at a line's start or after a blank begins a\n"
    "comment. The command line wins.\n"
    "\n"
    "Exit status: 0 done; 1 a file failed, or --check found a file to change;\n"
    "2 the command line was refused.\n";

}  // namespace

std::string_view LongHelp(std::uint8_t Language) { return Language == 0 ? LongHelpItalian : LongHelpEnglish; }
