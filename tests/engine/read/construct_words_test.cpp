// The quick look for the words of the Object Pascal constructs: every word at every place in the text, in any case, and the near misses.
#include "engine/read/construct_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* Words[] = {"CLASS", "property", "Initialization", "FINALIZATION", "Except", "finally", "oBJECT"};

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
                         "objec",
                         "bject",
                         "procedure program operator clas s lass cl as"};
  for (const char* Text : Texts) EXPECT_FALSE(dialect::MayHoldConstructWord(Text)) << Text;
  std::string Long;
  while (Long.size() + Plain.size() <= 65536) Long += Plain;
  EXPECT_FALSE(dialect::MayHoldConstructWord(Long));
  EXPECT_TRUE(dialect::MayHoldConstructWord(Long.substr(0, 65536 - 15) + "tRy x finALLy y"));
}

// Beyond 64 KiB the token pass decides: it stops at the first program's final «end.»,
// where a long text may hold several programs that this look would read through.
TEST(ConstructWords, ALongerTextIsLeftToTheTokenPass) {
  EXPECT_FALSE(dialect::MayHoldConstructWord(std::string(65536, ' ')));
  EXPECT_TRUE(dialect::MayHoldConstructWord(std::string(65537, ' ')));
}

}  // namespace
