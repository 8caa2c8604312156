// Tests of the keyword and mnemonic tables: contents, order, slot layout and copying.
#include "tables/word_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Slots are numbered from 1, and each holds a length byte followed by the characters, so slot 1
// starts at Items itself and 0 is not a valid argument. The view points into the table and keeps
// the stored spelling.
std::string_view Slot(const TWordTable& Table, int I) {
  const std::uint8_t* P = Table.Items + (I - 1) * TWordTable::SlotSize;
  return {reinterpret_cast<const char*>(P + 1), P[0]};
}

// Copies the words in slot order, so element 0 is slot 1; only the first Count slots are read.
std::vector<std::string> Words(const TWordTable& Table) {
  std::vector<std::string> Result;
  for (int I = 1; I <= Table.Count; ++I) Result.emplace_back(Slot(Table, I));
  return Result;
}

std::string Upper(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return R;
}

// Byte-wise comparison of the upper-case forms; a prefix is the smaller.
int CompareUpper(std::string_view A, std::string_view B) {
  // Both sides are folded first, so "NEAR" against "near" gives 0 even though the stored bytes
  // differ.
  const std::string UA = Upper(A), UB = Upper(B);
  return UA.compare(UB);
}

// The lookup the engine performs: it stops at the first probe that compares equal.
int ProbeSlot(const TWordTable& Table, std::string_view W) {
  int Lo = 1, Hi = Table.Count;
  while (Lo <= Hi) {
    // With two equal words, the midpoints decide which slot is returned. For NEAR among 575 slots
    // they run 288, 432, 360, 324, 342, 333, 328, 330, so the search stops at 330 and never probes
    // 329. Adding or removing a slot shifts these midpoints and can change the answer.
    const int Mid = (Lo + Hi) / 2;
    const int C = CompareUpper(W, Slot(Table, Mid));
    if (C == 0) return Mid;
    if (C < 0)
      Hi = Mid - 1;
    else
      Lo = Mid + 1;
  }
  return 0;
}

// A 64-bit FNV-1a hash of the words in stored spelling, joined by commas. It depends on order and
// letter case, but not on length bytes, padding or slots behind Count.
std::uint64_t Fingerprint(const TWordTable& Table) {
  std::uint64_t H = 0xcbf29ce484222325ULL;
  for (int I = 1; I <= Table.Count; ++I) {
    // The separator keeps word boundaries in the hash: without it "AB", "C" would hash the same as
    // "A", "BC".
    if (I > 1) {
      H ^= static_cast<std::uint8_t>(',');
      H *= 0x100000001b3ULL;
    }
    for (char C : Slot(Table, I)) {
      // The cast stops a char from 128 up being sign-extended, which would flip the upper bits of
      // H where char is signed.
      H ^= static_cast<std::uint8_t>(C);
      H *= 0x100000001b3ULL;
    }
  }
  return H;
}

struct TableCase {
  const char* Name;
  const TWordTable* Table;
  int Count;
  std::uint64_t Fingerprint;
  // Slots i where slot i+1 does not sort strictly after slot i.
  std::vector<int> OrderBreaks;
  std::size_t LongestLength;
  std::set<std::string> Longest;
};

const std::vector<TableCase>& TableCases() {
  // The order breaks come from words stored twice. Keyword slots 329 and 330 are NEAR and near,
  // equal once folded; mnemonic slots 163 to 166 run SCASD, SCASW, SCASD, SCASW, so the order
  // drops back after 164.
  static const std::vector<TableCase> Cases = {
      {"Keywords", &KeywordTable, 575, 0x9966a2e8434ddf9fULL, {329}, 17,
       {"GetDefaultPalette", "InstallUserDriver", "RegisterBGIdriver"}},
      {"Mnemonics", &MnemonicTable, 220, 0xf598b0dde19a69a3ULL, {164}, 7, {"CMPXCHG"}},
  };
  return Cases;
}

class WordTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(WordTableTest, CountAndExactContents) {
  const TableCase& C = GetParam();
  EXPECT_EQ(C.Table->Count, C.Count);
  EXPECT_EQ(Fingerprint(*C.Table), C.Fingerprint) << "the word list was changed";
}

TEST_P(WordTableTest, SlotLayoutIsZeroPadded) {
  const TableCase& C = GetParam();
  // Runs to SlotCount rather than Count, so the unused slots are checked too: their length must be
  // 0, and the padding loop then covers all their remaining bytes.
  for (int I = 1; I <= TWordTable::SlotCount; ++I) {
    const std::uint8_t* P = C.Table->Items + (I - 1) * TWordTable::SlotSize;
    const int Length = P[0];
    if (I <= C.Count) {
      ASSERT_GE(Length, 1) << "slot " << I;
      ASSERT_LE(Length, TWordTable::SlotSize - 1) << "slot " << I;
    } else {
      ASSERT_EQ(Length, 0) << "slot " << I << " behind Count";
    }
    for (int B = 1 + Length; B < TWordTable::SlotSize; ++B)
      ASSERT_EQ(P[B], 0) << "slot " << I << " byte " << B;
  }
}

TEST_P(WordTableTest, WordsAreLettersAndDigits) {
  for (const std::string& W : Words(*GetParam().Table)) {
    for (char Ch : W) {
      // A comma is excluded here, which keeps the separator in Fingerprint unambiguous.
      const bool Ok = (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') || (Ch >= '0' && Ch <= '9');
      EXPECT_TRUE(Ok) << W;
    }
  }
}

TEST_P(WordTableTest, LongestWords) {
  const TableCase& C = GetParam();
  const std::vector<std::string> All = Words(*C.Table);
  std::size_t Max = 0;
  for (const std::string& W : All) Max = std::max(Max, W.size());
  std::set<std::string> Longest;
  for (const std::string& W : All)
    if (W.size() == Max) Longest.insert(W);
  EXPECT_EQ(Max, C.LongestLength);
  EXPECT_EQ(Longest, C.Longest);
}

TEST_P(WordTableTest, SortedByUpperCaseExceptStoredAnomalies) {
  const TableCase& C = GetParam();
  std::vector<int> Breaks;
  // The test is >= because equal neighbours also count as a break. The loop ends one short of
  // Count since it reads slot I + 1.
  for (int I = 1; I < C.Table->Count; ++I)
    if (CompareUpper(Slot(*C.Table, I), Slot(*C.Table, I + 1)) >= 0) Breaks.push_back(I);
  EXPECT_EQ(Breaks, C.OrderBreaks);
}

// Every word must be reachable by the binary search; where a word stands twice, the
// search settles on the later slot.
TEST_P(WordTableTest, EveryWordIsFoundByTheSearch) {
  const TableCase& C = GetParam();
  // Keys are upper case, so slots 329 and 330 both look up NEAR and both expect 330. Likewise the
  // SCASD in slot 163 is expected to be found at 165.
  const std::map<std::string, int> Doubled = {{"NEAR", 330}, {"SCASD", 165}, {"SCASW", 166}};
  for (int I = 1; I <= C.Table->Count; ++I) {
    const std::string W(Slot(*C.Table, I));
    const auto It = Doubled.find(Upper(W));
    const int Expected = It != Doubled.end() ? It->second : I;
    EXPECT_EQ(ProbeSlot(*C.Table, W), Expected) << W;
  }
}

TEST_P(WordTableTest, CopyFillsTheWholeBufferAndTheCount) {
  const TableCase& C = GetParam();
  // The 0xAA fill shows two things: zero bytes of unused slots must really be copied over it, and
  // the 16 extra bytes at the end must survive. Count starts at -1 so that a missing write is
  // noticed.
  std::vector<std::uint8_t> Buffer(TWordTable::ItemsSize + 16, 0xAA);
  std::int16_t Count = -1;
  CopyWordTable(*C.Table, Buffer.data(), Count);
  EXPECT_EQ(Count, C.Count);
  EXPECT_TRUE(std::equal(C.Table->Items, C.Table->Items + TWordTable::ItemsSize, Buffer.begin()));
  for (std::size_t I = TWordTable::ItemsSize; I < Buffer.size(); ++I)
    ASSERT_EQ(Buffer[I], 0xAA) << "copied beyond the slots";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, WordTableTest, ::testing::ValuesIn(TableCases()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(WordTableLayout, RecordSize) {
  EXPECT_EQ(TWordTable::ItemsSize, 15080);
  // Two bytes more than the slots leaves room for Count and no padding.
  EXPECT_EQ(sizeof(TWordTable), 15082u);
}

TEST(WordTableSlots, KnownSlots) {
  struct Case {
    const TWordTable* Table;
    int Slot;
    const char* Word;
  };
  const Case Cases[] = {
      {&KeywordTable, 1, "Abs"},       {&KeywordTable, 575, "Yellow"},
      {&KeywordTable, 329, "NEAR"},    {&KeywordTable, 330, "near"},
      {&MnemonicTable, 1, "AAA"},      {&MnemonicTable, 220, "XOR"},
      {&MnemonicTable, 40, "end"},     {&MnemonicTable, 163, "SCASD"},
      {&MnemonicTable, 164, "SCASW"},  {&MnemonicTable, 165, "SCASD"},
      {&MnemonicTable, 166, "SCASW"},
  };
  // Compares exact spelling, without folding, which is what tells keyword slot 329 from 330.
  for (const Case& C : Cases)
    EXPECT_EQ(Slot(*C.Table, C.Slot), C.Word) << (C.Table == &KeywordTable ? "keyword" : "mnemonic")
                                              << " slot " << C.Slot;
}

TEST(WordTableSlots, EndIsTheOnlyLowerCaseMnemonic) {
  std::vector<std::string> NotUpper;
  for (const std::string& W : Words(MnemonicTable))
    if (W != Upper(W)) NotUpper.push_back(W);
  EXPECT_EQ(NotUpper, std::vector<std::string>{"end"});
}

TEST(WordTableSlots, WordsInBothTables) {
  std::map<std::string, std::string> KeywordByUpper;
  // A later slot overwrites an earlier one with the same folded form, so NEAR maps to "near" from
  // slot 330.
  for (const std::string& W : Words(KeywordTable)) KeywordByUpper[Upper(W)] = W;
  std::set<std::string> Same;
  std::set<std::pair<std::string, std::string>> Different;
  for (const std::string& M : Words(MnemonicTable)) {
    const auto It = KeywordByUpper.find(Upper(M));
    if (It == KeywordByUpper.end()) continue;
    // Words are matched by folded form, then sorted by spelling: "end" is stored alike in both
    // tables and goes to Same, while Dec and DEC go to Different as a pair with the keyword first.
    if (It->second == M)
      Same.insert(M);
    else
      Different.insert({It->second, M});
  }
  const std::set<std::string> ExpectedSame = {
      "AND", "DB",   "DD",    "DIV",   "DW",   "IN",  "LOCK", "NOT", "OR", "REP",
      "REPE", "REPNE", "REPNZ", "REPZ", "RET", "SHL", "SHR",  "XOR", "end"};
  const std::set<std::pair<std::string, std::string>> ExpectedDifferent = {
      {"Dec", "DEC"}, {"Inc", "INC"}, {"Int", "INT"}, {"Sets", "SETS"}, {"Str", "STR"}};
  EXPECT_EQ(Same, ExpectedSame);
  EXPECT_EQ(Different, ExpectedDifferent);
}

}  // namespace
