// TQuietFormatter: the engine on a text in memory, for the quiet modes; no console, errors kept as codes.
#include "app/quiet_formatter.h"

#include "app/lf_output.h"
#include "tables/word_tables.h"

namespace {

constexpr const char* InputName = "IN.PAS";
constexpr const char* OutputName = "OUT.VMF";

}  // namespace

bool TQuietFormatter::LoadKeywords() {
  CopyWordTable(KeywordTable, Keywords, KeywordCount);
  return true;
}

bool TQuietFormatter::LoadMnemonics() {
  CopyWordTable(MnemonicTable, Mnemonics, MnemonicCount);
  return true;
}

TQuietFormatter::~TQuietFormatter() { DropStreams(); }

void TQuietFormatter::DropStreams() {
  Target.Abandon();
  Source.Abandon();
}

void TQuietFormatter::TakeSettings(const TFormatter& From) { TLayoutSettings::Of(From).ApplyTo(*this); }

std::uint8_t TQuietFormatter::Format(std::string_view Input, std::string& Output, bool Lf, std::string_view Name) {
  // Init resets the settings with everything else; they are the caller's, so they stay.
  const TLayoutSettings Kept = TLayoutSettings::Of(*this);
  Done();
  Init();
  Kept.ApplyTo(*this);

  Memory.Files.clear();
  Memory.Files[InputName] = std::string(Input);
  Files = &Memory;
  // The files are the memory's; the name is the one the text goes by.
  InPath = InputName;
  OutPath = OutputName;
  InName = Name.empty() ? std::string_view(InputName) : Name;
  OutName = OutputName;
  try {
    Run();
  } catch (...) {
    // A run broken off (no memory) leaves its streams open on files in Memory: they
    // are closed here, unwritten, so that neither the next run nor the destructor
    // writes into files that are gone.
    DropStreams();
    Memory.Files.clear();
    throw;
  }
  std::string& Written = Memory.Files[OutputName];
  Output = Lf ? CrLfToLf(Written) : std::move(Written);
  Memory.Files.clear();
  return ErrorCode;
}
