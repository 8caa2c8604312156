// Every construct word has its kind in any case; near misses and other tokens are Other.
#include "tables/word_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Lower(std::string_view W) {
  std::string R(W);
  for (char& C : R) C = (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
  return R;
}

TEST(WordKinds, EveryWordInAnyCaseAndItsNearMisses) {
  for (const word_kinds::TKindWord& W : word_kinds::Words) {
    const std::string Word(W.Word);
    EXPECT_EQ(ClassifyWord(Word), W.Kind) << Word;
    EXPECT_EQ(ClassifyWord(Lower(Word)), W.Kind) << Word;
    std::string Mixed = Lower(Word);
    Mixed[0] = Word[0];
    EXPECT_EQ(ClassifyWord(Mixed), W.Kind) << Mixed;
    EXPECT_EQ(ClassifyWord(Word + "S"), TWordKind::Other) << Word;
    EXPECT_EQ(ClassifyWord(Word.substr(0, Word.size() - 1)), TWordKind::Other) << Word;
    // Bytes from 128 up are no letters of any case.
    std::string Shifted = Word;
    Shifted.back() = static_cast<char>(Shifted.back() + 0x80);
    EXPECT_EQ(ClassifyWord(Shifted), TWordKind::Other) << Word;
  }
}

TEST(WordKinds, OtherTokens) {
  for (std::string_view W : {"", ";", ":=", "X", "DOWNTO", "ELSEIF", "'begin'", "{$R+}", "_IF", "IF_"}) {
    EXPECT_EQ(ClassifyWord(W), TWordKind::Other) << W;
  }
}

}  // namespace
