// The word indexes computed with the program answer every word as the binary search over the table does.
#include "tables/word_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string UpperOf(std::string_view W) {
  std::string R(W);
  for (char& C : R) C = word_index::Upper(C);
  return R;
}

std::string_view SlotWord(const TWordTable& Table, int Slot) {
  const std::uint8_t* S = Table.Items + (Slot - 1) * TWordTable::SlotSize;
  return {reinterpret_cast<const char*>(S + 1), S[0]};
}

struct BuiltIn {
  const char* Name;
  const TWordTable& Table;
  const TWordIndex& Index;
};

const BuiltIn Tables[] = {{"keywords", KeywordTable, KeywordIndex}, {"mnemonics", MnemonicTable, MnemonicIndex}};

// Every stored word, each word with one character changed or cut, and words no table
// holds: the index and the search agree on each.
TEST(WordIndex, AgreesWithTheSearchOnEveryWordAndItsNeighbours) {
  for (const BuiltIn& B : Tables) {
    SCOPED_TRACE(B.Name);
    ASSERT_EQ(B.Index.Count, B.Table.Count);
    std::vector<std::string> Words = {"X", "ZZZZ", "A", "_", "@@", "1", std::string(25, 'Q')};
    for (int Slot = 1; Slot <= B.Table.Count; ++Slot) {
      const std::string W = UpperOf(SlotWord(B.Table, Slot));
      Words.push_back(W);
      Words.push_back(W.substr(0, W.size() - 1));
      Words.push_back(W + "S");
      std::string Changed = W;
      Changed.back() = Changed.back() == 'Z' ? 'A' : static_cast<char>(Changed.back() + 1);
      Words.push_back(Changed);
    }
    for (const std::string& W : Words) {
      if (W.empty()) continue;
      EXPECT_EQ(B.Index.Find(W), word_index::SearchSlot(B.Table.Items, B.Table.Count, W)) << W;
      // The kind the look-up gives is the word's own, or Other where the index may
      // not be asked for it.
      TWordKind Kind{};
      B.Index.Find(W, Kind);
      if (B.Index.CoversKinds || Kind != TWordKind::Other) {
        EXPECT_EQ(Kind, ClassifyWord(W)) << W;
      }
    }
  }
}

// A token's key is made from the text where it stands: in any case, whatever bytes
// follow it, it finds what its upper-case form finds (kept as two halves or as the
// block the read keeps), and a found slot's spelling is the table's word.
TEST(WordIndex, KeysReadInPlaceFindWhatTheSearchFinds) {
  for (const BuiltIn& B : Tables) {
    SCOPED_TRACE(B.Name);
    std::vector<std::string> Words = {"x", "zZzZ", "a", "_", "@@", "1", "near", "Near", "scasd", "end",
                                      "GetDefaultPal", "getdefaultpalet", "textsettingstype", "abcdefghijklmnop"};
    for (int Slot = 1; Slot <= B.Table.Count; ++Slot) {
      const std::string_view W = SlotWord(B.Table, Slot);
      if (W.size() > word_index::KeyChars) continue;
      std::string Lower(W);
      for (char& C : Lower) C = (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
      Words.push_back(Lower);
      Words.push_back(Lower.substr(0, Lower.size() - 1));
    }
    for (const std::string& W : Words) {
      if (W.empty() || W.size() > word_index::KeyChars) continue;
      for (const char Behind : {'\0', 'a', 'Z', ' ', '\xFF'}) {
        std::string Text = W + std::string(word_index::KeyChars, Behind);
        char Upper[word_index::KeyChars];
        const TWordIndex::TEntry* Found =
            B.Index.FindKey(word_index::ReadKey(Text.data(), W.size(), Upper), W.size());
        EXPECT_EQ(std::string_view(Upper, W.size()), UpperOf(W));
        // The read's form of the same probe, the key kept as the block it is made in.
        char BlockUpper[word_index::KeyChars];
        EXPECT_EQ(B.Index.FindKeyBlock(word_index::ReadKeyBlock(Text.data(), W.size(), BlockUpper), W.size()), Found)
            << W;
        EXPECT_EQ(std::string_view(BlockUpper, W.size()), UpperOf(W));
        const int Slot = word_index::SearchSlot(B.Table.Items, B.Table.Count, UpperOf(W));
        EXPECT_EQ(Found ? Found->Answer : 0, Slot) << W;
        if (Slot != 0) {
          EXPECT_EQ(std::string_view(Found->Spelling, W.size()), SlotWord(B.Table, Slot)) << W;
        }
      }
    }
  }
}

// The key's upper case changes 'a' to 'z' alone, for every byte value at every place
// (the bytes next to the letters, '@', '[', '`', '{', and those from 128 up, stay), and
// the bytes past the word are zeros in the copy and in the key.
TEST(WordIndex, KeysUpperCaseOnlyTheAsciiLetters) {
  for (int Value = 0; Value < 256; ++Value) {
    for (std::size_t N = 1; N <= word_index::KeyChars; ++N) {
      std::string Text(2 * word_index::KeyChars, static_cast<char>(Value));
      char Upper[word_index::KeyChars];
      const word_index::TKey Key = word_index::ReadKey(Text.data(), N, Upper);
      const char Expected = word_index::Upper(static_cast<char>(Value));
      std::string Want(N, Expected);
      Want.resize(word_index::KeyChars, '\0');
      ASSERT_EQ(std::string(Upper, word_index::KeyChars), Want) << "byte " << Value << ", length " << N;
      const word_index::TKey Of = word_index::KeyOfUpper(std::string_view(Want.data(), N));
      EXPECT_TRUE(Key.Lo == Of.Lo && Key.Hi == Of.Hi) << "byte " << Value << ", length " << N;
    }
  }
}

// The words stored twice or in two spellings land where the search's first equal probe does.
TEST(WordIndex, KeepsTheSearchsAnswerForWordsStoredTwice) {
  EXPECT_EQ(KeywordIndex.Find("NEAR"), 330);
  EXPECT_EQ(MnemonicIndex.Find("SCASD"), 165);
  EXPECT_EQ(MnemonicIndex.Find("SCASW"), 166);
}

// The index built at run time for a table is the one computed with the program.
TEST(WordIndex, BuildingAtRunTimeGivesTheSameIndex) {
  for (const BuiltIn& B : Tables) {
    SCOPED_TRACE(B.Name);
    auto Built = std::make_unique<TWordIndex>();
    Built->Build(B.Table.Items, B.Table.Count);
    EXPECT_EQ(Built->Count, B.Index.Count);
    EXPECT_EQ(std::memcmp(Built->Heads, B.Index.Heads, sizeof Built->Heads), 0);
    for (int I = 0; I <= TWordTable::SlotCount; ++I) {
      const TWordIndex::TEntry& X = Built->Entries[I];
      const TWordIndex::TEntry& Y = B.Index.Entries[I];
      EXPECT_TRUE(std::memcmp(X.Spelling, Y.Spelling, sizeof X.Spelling) == 0 && X.Lo == Y.Lo && X.Hi == Y.Hi &&
                  X.Answer == Y.Answer && X.Length == Y.Length && X.Kind == Y.Kind)
          << "entry " << I;
    }
    EXPECT_EQ(std::memcmp(Built->First, B.Index.First, sizeof Built->First), 0);
    EXPECT_EQ(std::memcmp(Built->Tail, B.Index.Tail, sizeof Built->Tail), 0);
    EXPECT_EQ(Built->CoversKinds, B.Index.CoversKinds);
  }
}

// The keywords hold every construct word, the mnemonics do not: a word the mnemonic
// index does not find may still open a construct.
TEST(WordIndex, KnowsWhetherItsTableHoldsEveryConstructWord) {
  EXPECT_TRUE(KeywordIndex.CoversKinds);
  EXPECT_FALSE(MnemonicIndex.CoversKinds);
  TWordKind Kind{};
  EXPECT_GT(KeywordIndex.Find("BEGIN", Kind), 0);
  EXPECT_EQ(Kind, TWordKind::Begin);
}

// A table without one construct word (as a loaded table may be) covers no kinds.
TEST(WordIndex, ATableWithoutAConstructWordCoversNoKinds) {
  TWordTable Table = KeywordTable;
  const int Begin = word_index::SearchSlot(Table.Items, Table.Count, "BEGIN");
  ASSERT_GT(Begin, 0);
  std::memcpy(Table.Items + (Begin - 1) * TWordTable::SlotSize + 1, "BEGUN", 5);
  auto Built = std::make_unique<TWordIndex>();
  Built->Build(Table.Items, Table.Count);
  EXPECT_FALSE(Built->CoversKinds);
}

// The read passes over the look-up for a token that starts with no word character
// only while every table word starts a name; a loaded table may hold other words.
TEST(WordIndex, KnowsWhetherEveryWordStartsAName) {
  EXPECT_TRUE(KeywordIndex.NamesOnly);
  EXPECT_TRUE(MnemonicIndex.NamesOnly);
  TWordTable Table = KeywordTable;
  auto Built = std::make_unique<TWordIndex>();
  for (char Start : {'<', ':', '\'', '*', '1', '#', '$'}) {
    const std::uint8_t Kept = Table.Items[1];
    Table.Items[1] = static_cast<std::uint8_t>(Start);
    Built->Build(Table.Items, Table.Count);
    EXPECT_FALSE(Built->NamesOnly) << Start;
    Table.Items[1] = Kept;
    Built->Build(Table.Items, Table.Count);  // a second build on the same index starts afresh
    EXPECT_TRUE(Built->NamesOnly) << Start;
  }
  Table.Items[1] = '_';
  Built->Build(Table.Items, Table.Count);
  EXPECT_TRUE(Built->NamesOnly);
}

TEST(WordIndex, ACountTheSearchCannotTakeLeavesNoIndex) {
  for (std::int16_t Count : {std::int16_t{-1}, std::int16_t{581}}) {
    auto Built = std::make_unique<TWordIndex>();
    Built->Build(KeywordTable.Items, Count);
    EXPECT_EQ(Built->Count, -1) << Count;
  }
}

}  // namespace
