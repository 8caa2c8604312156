// TConsoleFormatter: the engine's notifications as console output (progress line, error texts) and the table loading.
#pragma once

#include <cstdint>
#include <string>

#include "app/front_end.h"
#include "engine/formatter.h"

class TConsoleFormatter : public TFormatter {
 public:
  static constexpr std::uint8_t BarWidth = 30;
  static constexpr std::uint8_t BarForeground = 1;  // blue
  static constexpr std::uint8_t BarBackground = 4;  // red

  explicit TConsoleFormatter(TFrontEnd& FrontEnd) : Front(FrontEnd) {}

  // Records the code, then explains codes 3, 4 and 101 to the user.
  void Error(std::uint8_t Code) override;
  // Kind 1 redraws the progress line in place.
  void Progress(std::uint8_t Kind) override;
  bool LoadKeywords() override;
  bool LoadMnemonics() override;

 private:
  TFrontEnd& Front;

  // What the progress line on the screen shows, so that an identical redraw is skipped.
  struct DrawnLine {
    bool Valid = false;
    std::uint8_t Filled = 0;
    std::uint8_t Percent = 0;
    std::uint8_t Language = 0;
    std::uint8_t Attr = 0;
    std::uint64_t Serial = 0;  // the console's serial right after the line was drawn
    std::int32_t Size = -1;    // the text size it was drawn for
    std::int32_t Low = 0;      // positions from Low to Low + Span - 1 draw the same line
    std::uint32_t Span = 0;
  };
  DrawnLine Drawn;
  void SameLineRange(std::uint8_t Filled, std::uint8_t Percent);
  [[gnu::noinline]] void Redraw();
};

// F full blocks (code page 437, 219) and a space for each remaining cell of Width,
// F = Width * Done div Total; Percent = Done * 100 div Total. Total must not be 0.
std::string ProgressBar(std::int32_t Done, std::int32_t Total, std::uint8_t Width, std::uint8_t& Percent);
