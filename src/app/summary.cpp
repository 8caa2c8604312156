// ShowSettings: the six lines that tell the user what the run will do (one more each when comments or blank lines are kept).
#include "app/summary.h"

#include <string>
#include <string_view>

namespace {

struct Texts {
  std::string_view InLabel, OutLabel, KeywordLabel, IdentLabel, IndentLabel, DividerLabel;
  std::string_view KeywordModes[4];
  std::string_view IdentModes[4];
  std::string_view DividerOn, DividerOff;
  std::string_view CommentsKept;  // the line shown with --keep-comments
  std::string_view BlankLinesKept;  // the line shown with --keep-blank-lines
  std::string_view ObjectPascal;  // the line shown when the file is read as Object Pascal
};

// Code page 437: "\x8d" is the letter i with a grave accent.
constexpr Texts Languages[2] = {
    {"File di input: ", "File di output: ", "Parole riservate: ", "Variabili ed identificatori: ",
     "Spazi di indentatura: ", "Separatore procedure: ",
     {"usa dizionario interno.", "MAIUSCOLO", "minuscolo", "IgNoRa"},
     {"prima lettera Maiuscola.", "MAIUSCOLO", "minuscolo", "IgNoRa"},
     "S\x8d", "No", "Commenti: conservati", "Righe vuote: conservate", "Dialetto: Object Pascal"},
    {"Input File: ", "Output File: ", "Keywords: ", "Variables and identifiers: ", "Spaces for indent: ",
     "Procedure separators: ",
     {"use internal dictionary.", "UPPER", "lower", "IgNoRe"},
     {"1st char Uppercase.", "UPPER", "lower", "IgNoRe"},
     "Yes", "No", "Comments: kept", "Blank lines: kept", "Dialect: Object Pascal"},
};

// A mode outside 0..3 cannot come from the command line; it shows as nothing.
std::string_view ModeText(const std::string_view (&Modes)[4], std::uint8_t Mode) {
  return Mode < 4 ? Modes[Mode] : std::string_view();
}

}  // namespace

void ShowSettings(const TFormatter& Formatter, TFrontEnd& Front, std::string_view Text) {
  if (Front.Language > 1) return;
  const Texts& T = Languages[Front.Language];
  platform::Console& Con = Front.Con;
  // The names are shown in the terminal's own encoding, as they were typed.
  Con.Write(T.InLabel);
  Con.WriteRaw(Formatter.InName);
  Con.LineEnd();
  Con.Write(T.OutLabel);
  Con.WriteRaw(Formatter.OutName);
  Con.LineEnd();
  Con.Write(T.KeywordLabel);
  Con.Write(ModeText(T.KeywordModes, Formatter.KeywordCase));
  Con.LineEnd();
  Con.Write(T.IdentLabel);
  Con.Write(ModeText(T.IdentModes, Formatter.IdentCase));
  Con.LineEnd();
  Con.Write(T.IndentLabel);
  Con.Write(std::to_string(Formatter.IndentWidth));
  Con.LineEnd();
  Con.Write(T.DividerLabel);
  Con.Write(Formatter.Divider ? T.DividerOn : T.DividerOff);
  Con.LineEnd();
  if (Formatter.KeepComments) {
    Con.Write(T.CommentsKept);
    Con.LineEnd();
  }
  if (Formatter.KeepBlankLines) {
    Con.Write(T.BlankLinesKept);
    Con.LineEnd();
  }
  // The same decision the run makes: the setting, the name, or the text itself.
  if (dialect::ReadsAsObjectPascal(Text, Formatter.InName, Formatter.Dialect)) {
    Con.Write(T.ObjectPascal);
    Con.LineEnd();
  }
}
