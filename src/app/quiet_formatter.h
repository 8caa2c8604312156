// TQuietFormatter: the engine on a text in memory, for the quiet modes; no console, errors kept as codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formatter.h"
#include "platform/files.h"

// The settings a run takes from the command line and the settings file: -k -v -s -p
// and the comments switch.
struct TLayoutSettings {
  std::uint8_t KeywordCase, IdentCase, IndentWidth;
  bool Divider, KeepComments, KeepBlankLines;
  TDialect Dialect;
  std::uint16_t Width;

  static TLayoutSettings Of(const TFormatter& F) {
    return {F.KeywordCase, F.IdentCase, F.IndentWidth, F.Divider, F.KeepComments, F.KeepBlankLines, F.Dialect, F.Width};
  }
  void ApplyTo(TFormatter& F) const {
    F.KeywordCase = KeywordCase;
    F.IdentCase = IdentCase;
    F.IndentWidth = IndentWidth;
    F.Divider = Divider;
    F.KeepComments = KeepComments;
    F.KeepBlankLines = KeepBlankLines;
    F.Dialect = Dialect;
    F.Width = Width;
  }
};

class TQuietFormatter : public TFormatter {
 public:
  TQuietFormatter() = default;
  // The streams' files live in Memory, which goes before the base's streams would.
  ~TQuietFormatter() override;
  TQuietFormatter(const TQuietFormatter&) = delete;
  TQuietFormatter& operator=(const TQuietFormatter&) = delete;
  void Error(std::uint8_t Code) override { SetError(Code); }
  // Nothing is shown at any position: the engine is told so at its first report and
  // makes no further call this run.
  void Progress(std::uint8_t) override {
    ProgressQuietLow = 0;
    ProgressQuietSpan = UINT32_MAX;
  }
  bool LoadKeywords() override;
  bool LoadMnemonics() override;

  // The settings of From (-k -v -s -p and the comments switch) for every later Format.
  void TakeSettings(const TFormatter& From);

  // One run on Input: Output is the formatted text (its CR LF turned into LF when Lf
  // is set); the result is the run's error code, 0 for none. The object is made new
  // for every run, its settings kept, so one object serves many texts. Name is the
  // text's file name as the engine sees it (InName; "IN.PAS" when empty).
  std::uint8_t Format(std::string_view Input, std::string& Output, bool Lf, std::string_view Name = {});

 private:
  platform::MemoryVolume Memory;
  void DropStreams();
};
