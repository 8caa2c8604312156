// The quick look for the words of the Object Pascal constructs: every word at every place in the text, in any case, and the near misses.
#include "engine/read/construct_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* Words[] = {"CLASS", "property", "Initialization", "FINALIZATION", "Except", "finally"};

// The look tests one byte pair in four: each word is found wherever it starts, up to
// the text's last byte, after and before any other bytes.
TEST(ConstructWords, EveryWordIsFoundAtEveryPlace) {
  for (const std::string Word : Words) {
    for (std::size_t Before = 0; Before < 24; ++Before) {
      const std::string Head(Before, 'b');
      EXPECT_TRUE(dialect::MayHoldConstructWord(Head + Word)) << Word << " after " << Before;
      EXPECT_TRUE(dialect::MayHoldConstructWord(Head + Word + ";\n" + std::string(Before, 'z'))) << Word << " " << Before;
      EXPECT_TRUE(dialect::MayHoldConstructWord("{ " + Head + Word + " }")) << Word << " " << Before;  // a comment too
    }
  }
}

TEST(ConstructWords, TextsWithoutThemAndNearMisses) {
  const std::string Plain = "program p; var x: integer; begin for x := 1 to 9 do writeln(x) end.";
  const char* Texts[] = {"",
                         "c",
                         "CL",
                         "CLAS",
                         "CLAS S",
                         "propert",
                         "roperty",
                         "initializatio",
                         "nitialization finalizatio",
                         "EXCEP",
                         "xcept",
                         "finall",
                         "inally",
                         "procedure program operator clas s lass cl as"};
  for (const char* Text : Texts) EXPECT_FALSE(dialect::MayHoldConstructWord(Text)) << Text;
  std::string Long;
  for (int I = 0; I < 2000; ++I) Long += Plain;
  EXPECT_FALSE(dialect::MayHoldConstructWord(Long));
  EXPECT_TRUE(dialect::MayHoldConstructWord(Long + "tRy x finALLy y"));
}

}  // namespace
