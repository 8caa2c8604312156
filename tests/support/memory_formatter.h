// A formatter that runs on memory: records error codes and progress calls, for tests, fuzzing and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formatter.h"
#include "platform/files.h"

struct FormatSettings {
  std::uint8_t KeywordCase = 0;  // -k digit minus one
  std::uint8_t IdentCase = 3;    // -v digit minus one
  std::uint8_t IndentWidth = 2;  // -s
  bool Divider = true;           // -p
  bool KeepComments = false;     // --keep-comments
  bool KeepBlankLines = false;   // --keep-blank-lines
  TDialect Dialect = TDialect::Auto;  // --dialect
  std::uint16_t Width = 0;       // --width, 0 for none
  const char* InName = "IN.PAS";  // the input's name, which the dialect may read
};

// The second option set of the corpus checks, "-k2 -v1 -s4 -p-": upper-case keywords,
// identifiers with a capital first letter, four spaces, no dividers.
inline FormatSettings OtherCorpusSettings() {
  FormatSettings s;
  s.KeywordCase = 1;
  s.IdentCase = 0;
  s.IndentWidth = 4;
  s.Divider = false;
  return s;
}

class TMemoryFormatter : public TFormatter {
 public:
  TMemoryFormatter();
  void Error(std::uint8_t Code) override;
  void Progress(std::uint8_t Kind) override;
  bool LoadKeywords() override;
  bool LoadMnemonics() override;

  void Apply(const FormatSettings& Settings);

  platform::MemoryVolume Volume;
  std::vector<std::uint8_t> Errors;
  long ProgressCalls = 0;
  bool KeywordsAvailable = true;
  bool MnemonicsAvailable = true;
};

struct FormatResult {
  std::string Output;
  std::vector<std::uint8_t> Errors;
};

// Formats `input` in memory (input named IN.PAS, output OUT.VMF) and returns the output bytes.
FormatResult FormatWithErrors(std::string_view input, const FormatSettings& settings = {});
std::string FormatText(std::string_view input, const FormatSettings& settings = {});
