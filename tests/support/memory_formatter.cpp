// A formatter that runs on memory: records error codes and progress calls, for tests, fuzzing and benchmarks.
#include "support/memory_formatter.h"

#include "tables/word_tables.h"

TMemoryFormatter::TMemoryFormatter() {
  Files = &Volume;
  InName = "IN.PAS";
  OutName = "OUT.VMF";
}

void TMemoryFormatter::Error(std::uint8_t Code) {
  SetError(Code);
  Errors.push_back(Code);
}

void TMemoryFormatter::Progress(std::uint8_t) { ++ProgressCalls; }

bool TMemoryFormatter::LoadKeywords() {
  if (!KeywordsAvailable) return false;
  CopyWordTable(KeywordTable, Keywords, KeywordCount);
  return true;
}

bool TMemoryFormatter::LoadMnemonics() {
  if (!MnemonicsAvailable) return false;
  CopyWordTable(MnemonicTable, Mnemonics, MnemonicCount);
  return true;
}

void TMemoryFormatter::Apply(const FormatSettings& Settings) {
  KeywordCase = Settings.KeywordCase;
  IdentCase = Settings.IdentCase;
  IndentWidth = Settings.IndentWidth;
  Divider = Settings.Divider;
  KeepComments = Settings.KeepComments;
  KeepBlankLines = Settings.KeepBlankLines;
  Dialect = Settings.Dialect;
  Width = Settings.Width;
  InName = Settings.InName;
}

FormatResult FormatWithErrors(std::string_view input, const FormatSettings& settings) {
  TMemoryFormatter f;
  f.Apply(settings);
  f.Volume.Files[f.InName] = std::string(input);
  f.Run();
  FormatResult result;
  result.Output = f.Volume.Files[f.OutName];
  result.Errors = f.Errors;
  return result;
}

std::string FormatText(std::string_view input, const FormatSettings& settings) {
  return FormatWithErrors(input, settings).Output;
}
