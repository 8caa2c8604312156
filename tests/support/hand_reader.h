// A formatter with both tables loaded and a text in its store, for tests that drive the reader by hand.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/memory_formatter.h"

struct THandReader {
  TMemoryFormatter F;

  explicit THandReader(std::string_view Text, bool Object = false) {
    EXPECT_TRUE(F.LoadKeywords());
    EXPECT_TRUE(F.LoadMnemonics());
    for (char C : Text) F.Append(C);
    F.InObject = Object ? 1 : 0;
  }
};
