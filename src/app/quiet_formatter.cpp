// TQuietFormatter: the engine on a text in memory, for the quiet modes; no console, errors kept as codes.
#include "app/quiet_formatter.h"

#include "app/lf_output.h"
#include "tables/word_tables.h"

namespace {

constexpr const char* InputName = "IN.PAS";
constexpr const char* OutputName = "OUT.VMF";

// The settings a run takes from the command line: -k -v -s -p, the comments switch and the width.
struct TLayoutSettings {
  std::uint8_t KeywordCase, IdentCase, IndentWidth;
  bool Divider, KeepComments;
  std::uint16_t Width;

  static TLayoutSettings Of(const TFormatter& F) {
    return {F.KeywordCase, F.IdentCase, F.IndentWidth, F.Divider, F.KeepComments, F.Width};
  }
  void ApplyTo(TFormatter& F) const {
    F.KeywordCase = KeywordCase;
    F.IdentCase = IdentCase;
    F.IndentWidth = IndentWidth;
    F.Divider = Divider;
    F.KeepComments = KeepComments;
    F.Width = Width;
  }
};

}  // namespace

bool TQuietFormatter::LoadKeywords() {
  CopyWordTable(KeywordTable, Keywords, KeywordCount);
  return true;
}

bool TQuietFormatter::LoadMnemonics() {
  CopyWordTable(MnemonicTable, Mnemonics, MnemonicCount);
  return true;
}

void TQuietFormatter::TakeSettings(const TFormatter& From) { TLayoutSettings::Of(From).ApplyTo(*this); }

std::uint8_t TQuietFormatter::Format(std::string_view Input, std::string& Output, bool Lf) {
  // Init resets the settings with everything else; they are the caller's, so they stay.
  const TLayoutSettings Kept = TLayoutSettings::Of(*this);
  Done();
  Init();
  Kept.ApplyTo(*this);

  Memory.Files.clear();
  Memory.Files[InputName] = std::string(Input);
  Files = &Memory;
  InName = InputName;
  OutName = OutputName;
  Run();
  std::string& Written = Memory.Files[OutputName];
  Output = Lf ? CrLfToLf(Written) : std::move(Written);
  Memory.Files.clear();
  return ErrorCode;
}
