// Rows of whole-output layout tests (input, settings, exact output bytes) and their shared check.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/memory_formatter.h"

namespace layout {

// The line written before every top-level routine heading while the divider is on.
#define VELMORA_DIVIDER \
  "{" "======================================" "======================================" "}"

struct Case {
  const char* Name;
  std::string_view Input;
  FormatSettings Settings;
  std::string_view Expected;
};

inline void PrintTo(const Case& C, std::ostream* Out) { *Out << C.Name; }

inline std::string CaseName(const testing::TestParamInfo<Case>& Info) { return Info.param.Name; }

// Line ends and trailing blanks are the point of these tests, so a failure shows them.
inline std::string Visible(std::string_view Text) {
  std::string Shown;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
      Shown += "<CRLF>\n";
      ++I;
    } else if (Text[I] == '\r') {
      Shown += "<CR>";
    } else if (Text[I] == '\n') {
      Shown += "<LF>\n";
    } else {
      Shown += Text[I];
    }
  }
  return Shown;
}

inline void ExpectLayout(const Case& C) {
  const FormatResult Result = FormatWithErrors(C.Input, C.Settings);
  EXPECT_TRUE(Result.Errors.empty());
  EXPECT_EQ(Result.Output, C.Expected) << "actual:\n"
                                       << Visible(Result.Output) << "\nexpected:\n"
                                       << Visible(C.Expected);
}

// The settings of --dialect=objpas.
inline FormatSettings ObjectPascal() {
  FormatSettings S;
  S.Dialect = TDialect::ObjectPascal;
  return S;
}

inline FormatSettings Keeping() {
  FormatSettings S;
  S.KeepComments = true;
  return S;
}

inline FormatSettings Indented(std::uint8_t Width) {
  FormatSettings S;
  S.IndentWidth = Width;
  return S;
}

inline FormatSettings InDialect(TDialect Dialect) {
  FormatSettings S;
  S.Dialect = Dialect;
  return S;
}

inline FormatSettings NoDivider() {
  FormatSettings S;
  S.Divider = false;
  return S;
}


inline FormatSettings Cased(std::uint8_t KeywordCase, std::uint8_t IdentCase) {
  FormatSettings S;
  S.KeywordCase = KeywordCase;
  S.IdentCase = IdentCase;
  return S;
}

}  // namespace layout
