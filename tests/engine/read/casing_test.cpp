// Tests of the word case rules: the dictionary lookup and the keyword and identifier rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "support/memory_formatter.h"
#include "tables/word_tables.h"

namespace {

enum class Table { Keywords, Mnemonics };

std::string SlotWord(const TWordTable& T, int I) {
  const std::uint8_t* P = T.Items + (I - 1) * TWordTable::SlotSize;
  return std::string(reinterpret_cast<const char*>(P + 1), P[0]);
}

std::string AsciiLower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

// Installs the mnemonic buffer for the length of a test and puts the keyword buffer back.
class AsmScope {
 public:
  explicit AsmScope(TFormatter& F) : F_(F), Keywords_(F.Keywords), Count_(F.KeywordCount) {
    F_.Keywords = F_.Mnemonics;
    F_.KeywordCount = F_.MnemonicCount;
  }
  ~AsmScope() {
    F_.Keywords = Keywords_;
    F_.KeywordCount = Count_;
  }

 private:
  TFormatter& F_;
  std::uint8_t* Keywords_;
  std::int16_t Count_;
};

struct Loaded {
  TMemoryFormatter F;
  Loaded() {
    EXPECT_TRUE(F.LoadKeywords());
    EXPECT_TRUE(F.LoadMnemonics());
  }
};

struct RecaseCase {
  const char* Name;
  int K;  // the -k digit
  int V;  // the -v digit
  Table T;
  std::string Input;
  std::string Expected;
};

class RecaseTest : public ::testing::TestWithParam<RecaseCase> {};

TEST_P(RecaseTest, Rule) {
  const RecaseCase& C = GetParam();
  Loaded L;
  L.F.KeywordCase = static_cast<std::uint8_t>(C.K - 1);
  L.F.IdentCase = static_cast<std::uint8_t>(C.V - 1);
  std::string W = C.Input;
  const long Before = L.F.ProgressCalls;
  if (C.T == Table::Mnemonics) {
    AsmScope Scope(L.F);
    L.F.Recase(W);
  } else {
    L.F.Recase(W);
  }
  EXPECT_EQ(W, C.Expected) << "-k" << C.K << " -v" << C.V << " input " << C.Input;
  EXPECT_EQ(L.F.ProgressCalls, Before + 1);
}

constexpr Table KW = Table::Keywords;
constexpr Table ASM = Table::Mnemonics;

INSTANTIATE_TEST_SUITE_P(
    Casing, RecaseTest,
    ::testing::Values(
        // Dictionary spelling under the defaults.
        RecaseCase{"BeginUpper", 1, 4, KW, "BEGIN", "begin"},
        RecaseCase{"BeginMixed", 1, 4, KW, "Begin", "begin"},
        RecaseCase{"BeginLower", 1, 4, KW, "begin", "begin"},
        RecaseCase{"Writeln", 1, 4, KW, "writeln", "Writeln"},
        RecaseCase{"Integer", 1, 4, KW, "integer", "Integer"},
        RecaseCase{"Bar3D", 1, 4, KW, "bar3d", "Bar3D"},
        RecaseCase{"Nil", 1, 4, KW, "nil", "NIL"},
        RecaseCase{"And", 1, 4, KW, "and", "AND"},
        RecaseCase{"NearUpper", 1, 4, KW, "NEAR", "near"},
        RecaseCase{"NearMixed", 1, 4, KW, "Near", "near"},
        RecaseCase{"NearLower", 1, 4, KW, "near", "near"},
        RecaseCase{"WholeWordOnly", 1, 4, KW, "writeln2", "writeln2"},
        RecaseCase{"PrefixIsNoWord", 1, 4, KW, "writel", "writel"},
        // Keyword rules.
        RecaseCase{"K2Writeln", 2, 4, KW, "writeln", "WRITELN"},
        RecaseCase{"K2Near", 2, 4, KW, "near", "NEAR"},
        RecaseCase{"K2Bar3D", 2, 4, KW, "bar3d", "BAR3D"},
        RecaseCase{"K2LeavesIdentifiers", 2, 4, KW, "writeln2", "writeln2"},
        RecaseCase{"K3WriteLn", 3, 4, KW, "WriteLn", "writeln"},
        RecaseCase{"K3Near", 3, 4, KW, "NEAR", "near"},
        RecaseCase{"K4Writeln", 4, 4, KW, "wRiTeLn", "wRiTeLn"},
        RecaseCase{"K4Near", 4, 4, KW, "nEaR", "nEaR"},
        RecaseCase{"K4KeepsIdentifierRule", 4, 2, KW, "myVar", "MYVAR"},
        // Identifier rule -v1.
        RecaseCase{"V1MixedCase", 1, 1, KW, "myVAR", "Myvar"},
        RecaseCase{"V1AllUpper", 1, 1, KW, "MYVAR", "Myvar"},
        RecaseCase{"V1Underscore", 1, 1, KW, "_count", "_Count"},
        RecaseCase{"V1Hex", 1, 1, KW, "$ff", "$Ff"},
        RecaseCase{"V1HexUpper", 1, 1, KW, "$FF", "$Ff"},
        RecaseCase{"V1Number", 1, 1, KW, "1e5", "1E5"},
        RecaseCase{"V1Exponent", 1, 1, KW, "5e-3", "5E-3"},
        RecaseCase{"V1Address", 1, 1, KW, "@p", "@P"},
        RecaseCase{"V1CharCode", 1, 1, KW, "#13", "#13"},
        RecaseCase{"V1Caret", 1, 1, KW, "^m", "^M"},
        RecaseCase{"V1Letter", 1, 1, KW, "x", "X"},
        RecaseCase{"V1LoneUnderscore", 1, 1, KW, "_", "_"},
        RecaseCase{"V1OnlyOneLeadingNonLetter", 1, 1, KW, "__x", "__x"},
        RecaseCase{"V1NotADictionaryWord", 1, 1, KW, "WRITELN2", "Writeln2"},
        RecaseCase{"V1DictionaryWordKeepsKeywordRule", 1, 1, KW, "BAR3D", "Bar3D"},
        RecaseCase{"V1HighLetterUnchanged", 1, 1, KW, "CAFF\x8A", "Caff\x8A"},
        RecaseCase{"V1HighSecondCharacter", 1, 1, KW, "_\x8A", "_\x8A"},
        // Identifier rules -v2 and -v3.
        RecaseCase{"V2Hex", 1, 2, KW, "$ff", "$FF"},
        RecaseCase{"V2Mixed", 1, 2, KW, "myVar", "MYVAR"},
        RecaseCase{"V2HighLetterUnchanged", 1, 2, KW, "caff\x8A", "CAFF\x8A"},
        RecaseCase{"V3Mixed", 1, 3, KW, "MyVar", "myvar"},
        RecaseCase{"V3HighLetterUnchanged", 1, 3, KW, "CAF\x90", "caf\x90"},
        RecaseCase{"V4Unchanged", 1, 4, KW, "myVAR", "myVAR"},
        // Tokens that begin with no identifier character.
        RecaseCase{"HighFirstCharacter", 1, 2, KW, "\x8A" "abc", "\x8A" "abc"},
        RecaseCase{"EmptyToken", 1, 1, KW, "", ""},
        // The assembler table in place of the keyword table.
        RecaseCase{"AsmMov", 1, 4, ASM, "mov", "MOV"},
        RecaseCase{"AsmRegisterIsIdentifier", 1, 4, ASM, "ax", "ax"},
        RecaseCase{"AsmRegisterUpper", 1, 2, ASM, "ax", "AX"},
        RecaseCase{"AsmRegisterFirstCapital", 1, 1, ASM, "ax", "Ax"},
        RecaseCase{"AsmEnd", 1, 4, ASM, "END", "end"},
        RecaseCase{"AsmEndK2", 2, 4, ASM, "end", "END"},
        RecaseCase{"AsmMovK3", 3, 4, ASM, "MOV", "mov"},
        RecaseCase{"AsmScasd", 1, 4, ASM, "scasd", "SCASD"},
        RecaseCase{"AsmScasw", 1, 4, ASM, "Scasw", "SCASW"},
        RecaseCase{"AsmDec", 1, 4, ASM, "dec", "DEC"},
        RecaseCase{"AsmSets", 1, 4, ASM, "sets", "SETS"},
        RecaseCase{"AsmStr", 1, 4, ASM, "str", "STR"},
        RecaseCase{"AsmKeywordIsIdentifier", 1, 2, ASM, "writeln", "WRITELN"},
        RecaseCase{"KeywordDec", 1, 4, KW, "DEC", "Dec"},
        RecaseCase{"KeywordSets", 1, 4, KW, "SETS", "Sets"},
        RecaseCase{"KeywordStr", 1, 4, KW, "STR", "Str"},
        RecaseCase{"KeywordInt", 1, 4, KW, "INT", "Int"},
        RecaseCase{"KeywordInc", 1, 4, KW, "INC", "Inc"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Literals, directives and operator runs keep their text under every rule.
TEST(Casing, NonWordsNeverChange) {
  const std::string Texts[] = {"'Hello'", "{$I+}", "(*$R-*)", ":= ", ";", "'\x8A'", ") \r\n"};
  for (int KDigit = 1; KDigit <= 4; ++KDigit) {
    for (int VDigit = 1; VDigit <= 4; ++VDigit) {
      Loaded L;
      L.F.KeywordCase = static_cast<std::uint8_t>(KDigit - 1);
      L.F.IdentCase = static_cast<std::uint8_t>(VDigit - 1);
      for (const std::string& T : Texts) {
        std::string W = T;
        L.F.Recase(W);
        EXPECT_EQ(W, T) << "-k" << KDigit << " -v" << VDigit;
      }
    }
  }
}

struct FindCase {
  const char* Name;
  Table T;
  std::string Input;
  bool Found;
  std::string Expected;
};

class FindWordTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindWordTest, Lookup) {
  const FindCase& C = GetParam();
  Loaded L;
  std::string W = C.Input;
  bool Found = false;
  if (C.T == Table::Mnemonics) {
    AsmScope Scope(L.F);
    Found = L.F.FindWord(W);
  } else {
    Found = L.F.FindWord(W);
  }
  EXPECT_EQ(Found, C.Found);
  EXPECT_EQ(W, C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Casing, FindWordTest,
    ::testing::Values(FindCase{"NearUpperEndsAtLowerSlot", KW, "NEAR", true, "near"},
                      FindCase{"NearMixed", KW, "nEAr", true, "near"},
                      FindCase{"FirstSlot", KW, "ABS", true, "Abs"},
                      FindCase{"LastSlot", KW, "yellow", true, "Yellow"},
                      FindCase{"Digits", KW, "test8087", true, "Test8087"},
                      FindCase{"NotFoundLeavesWord", KW, "wRiTeLn2", false, "wRiTeLn2"},
                      FindCase{"LongerThanAnySlot", KW, "GetDefaultPaletteX", false, "GetDefaultPaletteX"},
                      FindCase{"Empty", KW, "", false, ""},
                      FindCase{"BeforeFirst", KW, "A", false, "A"},
                      FindCase{"AfterLast", KW, "ZZZ", false, "ZZZ"},
                      FindCase{"AsmFirst", ASM, "aaa", true, "AAA"},
                      FindCase{"AsmLast", ASM, "xor", true, "XOR"},
                      FindCase{"AsmEnd", ASM, "End", true, "end"},
                      FindCase{"AsmDoubledPair", ASM, "scasd", true, "SCASD"},
                      FindCase{"AsmNoKeywords", ASM, "begin", false, "begin"},
                      FindCase{"HighCharacterNeverMatches", KW, "\x8A", false, "\x8A"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every stored word is reachable through the search, whatever its case in the source.
TEST(Casing, EveryTableWordIsFound) {
  Loaded L;
  for (int I = 1; I <= KeywordTable.Count; ++I) {
    const std::string Word = SlotWord(KeywordTable, I);
    std::string W = AsciiLower(Word);
    ASSERT_TRUE(L.F.FindWord(W)) << Word;
    EXPECT_EQ(W, Word == "NEAR" ? std::string("near") : Word);
  }
  AsmScope Scope(L.F);
  for (int I = 1; I <= MnemonicTable.Count; ++I) {
    const std::string Word = SlotWord(MnemonicTable, I);
    std::string W = AsciiLower(Word);
    ASSERT_TRUE(L.F.FindWord(W)) << Word;
    EXPECT_EQ(W, Word);
  }
}

TEST(Casing, EmptyTableFindsNothing) {
  Loaded L;
  L.F.KeywordCount = 0;
  std::string W = "begin";
  EXPECT_FALSE(L.F.FindWord(W));
  EXPECT_EQ(W, "begin");
}

TEST(Casing, UpperAndLowerChangeOnlyAsciiLetters) {
  for (int Code = 0; Code < 256; ++Code) {
    const char C = static_cast<char>(Code);
    const std::string S(1, C);
    const char Up = (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
    const char Low = (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
    EXPECT_EQ(UpperCase(S), std::string(1, Up)) << Code;
    EXPECT_EQ(LowerCase(S), std::string(1, Low)) << Code;
  }
  EXPECT_EQ(UpperCase("aZ_09{x}"), "AZ_09{X}");
  EXPECT_EQ(LowerCase("aZ_09{X}"), "az_09{x}");
  EXPECT_EQ(UpperCase(""), "");
}

}  // namespace

namespace {

// A run whose keyword buffer holds a table of its own, of the built-in table's size:
// the built-in index must not answer for it.
class OwnTableFormatter : public TMemoryFormatter {
 public:
  bool LoadKeywords() override {
    CopyWordTable(KeywordTable, Keywords, KeywordCount);
    // Slot 23, "begin", becomes "Begun": still in order between "Bar3D" and "Binary".
    std::memcpy(Keywords + 22 * TWordTable::SlotSize + 1, "Begun", 5);
    return true;
  }
};

TEST(Casing, ATableOtherThanTheBuiltInOneIsIndexedForTheRun) {
  ASSERT_EQ(SlotWord(KeywordTable, 23), "begin");
  OwnTableFormatter F;
  F.Volume.Files[F.InName] = "Begin begun end.";
  F.Run();
  EXPECT_TRUE(F.Errors.empty());
  EXPECT_EQ(F.Volume.Files[F.OutName], "\r\nBegin\r\n  Begun\r\nend.");
}

}  // namespace

namespace {

// Whole runs, where the index computed with the program answers: words of every
// length a slot holds, in any case, right before the end of the text or before
// characters that would continue them, and tokens that start with no letter. Each
// gets what the search over the table gives it (the table field is unused: a run
// starts with the keywords).
class RunRecaseTest : public ::testing::TestWithParam<RecaseCase> {};

TEST_P(RunRecaseTest, Output) {
  const RecaseCase& C = GetParam();
  FormatSettings S;
  S.KeywordCase = static_cast<std::uint8_t>(C.K - 1);
  S.IdentCase = static_cast<std::uint8_t>(C.V - 1);
  EXPECT_EQ(FormatText(C.Input, S), C.Expected) << "-k" << C.K << " -v" << C.V;
}

const std::string Mixed = "begin _abs := ABS(TextSettingsType) + getdefaultpalettes + getdefaultpalett";
const std::string Literals = "begin x := $ff + #13 + 'abc' + 1e5";

INSTANTIATE_TEST_SUITE_P(
    Casing, RunRecaseTest,
    ::testing::Values(
        RecaseCase{"WordAtTheEndOfTheText", 1, 4, KW, "begin abs", "\r\nbegin\r\nAbs"},
        // Free Pascal's escaped words and numbers are kept as written in every mode.
        RecaseCase{"EscapedWordsKeptUpper", 2, 2, KW, "x := &begin + &End + %1010 + &17", " X := &begin + &End + %1010 + &17"},
        RecaseCase{"EscapedWordsKeptCapital", 3, 1, KW, "x := &begin + &End + %1010 + &17", " X := &begin + &End + %1010 + &17"},
        RecaseCase{"SeventeenCharacters", 1, 4, KW, "begin getdefaultpalette", "\r\nbegin\r\nGetDefaultPalette"},
        RecaseCase{"SeventeenCharactersUpper", 2, 1, KW, "begin getdefaultpalette", "\r\nBEGIN\r\nGETDEFAULTPALETTE"},
        RecaseCase{"AfterAnOperator", 1, 4, KW, "begin x := abs", "\r\nbegin\r\n  x := \r\nAbs"},
        RecaseCase{"MixedTableSpelling", 1, 4, KW, Mixed,
                "\r\nbegin\r\n  _abs := Abs ( TextSettingsType ) + getdefaultpalettes + \r\ngetdefaultpalett"},
        RecaseCase{"MixedUpperKeywordsCapitalNames", 2, 1, KW, Mixed,
                "\r\nBEGIN\r\n  _Abs := ABS ( TEXTSETTINGSTYPE ) + Getdefaultpalettes + \r\nGetdefaultpalett"},
        RecaseCase{"MixedLowerKeywordsUpperNames", 3, 2, KW, Mixed,
                "\r\nbegin\r\n  _ABS := abs ( textsettingstype ) + GETDEFAULTPALETTES + \r\nGETDEFAULTPALETT"},
        RecaseCase{"LiteralsAsWritten", 1, 4, KW, Literals, "\r\nbegin\r\n  x := $ff + #13 + 'abc' + \r\n1e5"},
        RecaseCase{"LiteralsCapital", 2, 1, KW, Literals, "\r\nBEGIN\r\n  X := $Ff + #13 + 'abc' + \r\n1E5"},
        RecaseCase{"LiteralsUpper", 3, 2, KW, Literals, "\r\nbegin\r\n  X := $FF + #13 + 'abc' + \r\n1E5"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A loaded table may hold a word that starts with no letter: such a token is looked
// up like a name, and the table's spelling written.
class DollarTableFormatter : public TMemoryFormatter {
 public:
  bool LoadKeywords() override {
    CopyWordTable(KeywordTable, Keywords, KeywordCount);
    // Slot 1, "Abs", becomes "$Ab": "$" sorts before every letter.
    std::memcpy(Keywords + 1, "$Ab", 3);
    return true;
  }
};

TEST(Casing, ATableWordThatStartsWithNoLetterIsFound) {
  DollarTableFormatter F;
  F.Volume.Files[F.InName] = "begin x := $AB + $abc + abs end.";
  F.Run();
  EXPECT_TRUE(F.Errors.empty());
  EXPECT_EQ(F.Volume.Files[F.OutName], "\r\nbegin\r\n  x := $Ab + $abc + abs\r\nend.");
}

// A loaded table may also hold a word that starts like an operator run: the runs,
// «;» and literals are then looked up too, and are written as with the built-in
// table under every case rule.
class RunWordTableFormatter : public TMemoryFormatter {
 public:
  bool LoadKeywords() override {
    CopyWordTable(KeywordTable, Keywords, KeywordCount);
    // Slot 1, "Abs", becomes "<>": "<" sorts before every letter.
    std::memcpy(Keywords, "\x02<>", 3);
    return true;
  }
};

TEST(Casing, ATableWordThatStartsLikeARunLeavesTheRunsAsWritten) {
  const std::string Text = "begin if a<>b then x := 'It''s' ; y:=(z) end.";
  for (std::uint8_t KeywordMode = 0; KeywordMode < 3; ++KeywordMode) {
    for (std::uint8_t IdentMode = 0; IdentMode < 4; ++IdentMode) {
      FormatSettings S;
      S.KeywordCase = KeywordMode;
      S.IdentCase = IdentMode;
      RunWordTableFormatter F;
      F.Apply(S);
      F.Volume.Files[F.InName] = Text;
      F.Run();
      EXPECT_TRUE(F.Errors.empty());
      EXPECT_EQ(F.Volume.Files[F.OutName], FormatText(Text, S)) << int(KeywordMode) << " " << int(IdentMode);
    }
  }
}

}  // namespace
