// The Object Pascal dictionary: its look-up by capital letters, spellings and kinds, apart from the classic dictionary.
#include "tables/object_pascal_words.h"

#include <gtest/gtest.h>

#include "tables/word_index.h"

namespace {

TEST(ObjectPascalWords, FindsEachWordByItsCapitalLetters) {
  struct Row {
    std::string_view Upper, Spelling;
    TWordKind Kind;
    bool Contextual;
  };
  const Row Rows[] = {{"TRY", "try", TWordKind::Try, false},
                      {"FINALLY", "finally", TWordKind::Finally, false},
                      {"CLASS", "class", TWordKind::Class, false},
                      {"PROPERTY", "property", TWordKind::Property, false},
                      {"RESOURCESTRING", "resourcestring", TWordKind::Section, false},
                      {"OVERRIDE", "override", TWordKind::Modifier, true},
                      {"MESSAGE", "message", TWordKind::Modifier, true},
                      {"STRICT", "strict", TWordKind::Strict, true},
                      {"TSTRINGLIST", "TStringList", TWordKind::Other, false},
                      {"FREEANDNIL", "FreeAndNil", TWordKind::Other, false}};
  for (const Row& R : Rows) {
    const object_pascal::TWord* W = object_pascal::Find(R.Upper);
    ASSERT_NE(W, nullptr) << R.Upper;
    EXPECT_EQ(W->Spelling, R.Spelling);
    EXPECT_EQ(W->Kind, R.Kind) << R.Upper;
    EXPECT_EQ(W->Contextual, R.Contextual) << R.Upper;
  }
  for (std::string_view Other : {"", "try", "TRYX", "BEGIN", "X", "AVERYLONGNAMETHATNOTABLEHOLDSATALLREALLY"}) {
    EXPECT_EQ(object_pascal::Find(Other), nullptr) << Other;
  }
}

// The classic dictionary is as it was: none of the Object Pascal words joined it.
TEST(ObjectPascalWords, StayApartFromTheClassicDictionary) {
  for (std::string_view Word : {"TRY", "CLASS", "PROPERTY", "OVERRIDE", "TSTRINGLIST", "EXCEPTION"}) {
    EXPECT_EQ(KeywordIndex.Find(Word), 0) << Word;
  }
}

}  // namespace
