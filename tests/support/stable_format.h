// Formatting a formatted text again: both runs, and a check that the second changes nothing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "support/memory_formatter.h"

struct TwoRuns {
  std::string First;   // the input formatted
  std::string Second;  // that output formatted again
};

inline TwoRuns FormatTwice(std::string_view Input, const FormatSettings& Settings = {}) {
  TwoRuns Runs;
  Runs.First = FormatText(Input, Settings);
  Runs.Second = FormatText(Runs.First, Settings);
  return Runs;
}

// Where two texts first differ: the line number and both texts from that line's start,
// line ends shown.
inline std::string FirstDifference(std::string_view A, std::string_view B) {
  std::size_t At = 0;
  while (At < A.size() && At < B.size() && A[At] == B[At]) ++At;
  const std::size_t Start = At == 0 ? std::string_view::npos : A.rfind('\n', At - 1);
  const std::size_t From = Start == std::string_view::npos ? 0 : Start + 1;
  const std::size_t Line = 1 + static_cast<std::size_t>(std::count(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(From), '\n'));
  auto Piece = [&](std::string_view S) {
    std::string Shown;
    for (char C : S.substr(std::min(From, S.size()), At - From + 30)) {
      if (C == '\r') Shown += "\\r";
      else if (C == '\n') Shown += "\\n";
      else if (static_cast<unsigned char>(C) < 32) Shown += '?';
      else Shown += C;
    }
    return Shown;
  };
  return "line " + std::to_string(Line) + ": first run \"" + Piece(A) + "\"\n      second run \"" + Piece(B) + "\"";
}

// Passes when Text, formatted, gives Text again.
inline testing::AssertionResult FormatsToItself(std::string_view Text, const FormatSettings& Settings = {}) {
  const std::string Again = FormatText(Text, Settings);
  if (Again == Text) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "formatted again it changes at " << FirstDifference(Text, Again);
}

// Passes when the output of Input, formatted again, is the same bytes.
inline testing::AssertionResult FormatsStably(std::string_view Input, const FormatSettings& Settings = {}) {
  return FormatsToItself(FormatText(Input, Settings), Settings);
}
