// --lf: CR LF pairs become LF on a string and through a volume, also when a pair is split between two writes.
#include "app/lf_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LfCase {
  std::string In, Out;
};

const LfCase Cases[] = {{"", ""},           {"a\r\nb\r\n", "a\nb\n"}, {"\r\r\n", "\r\n"}, {"a\rb\nc", "a\rb\nc"},
                        {"\r", "\r"},       {"\r\n\r\n", "\n\n"},     {"x\n\r", "x\n\r"}, {"\r\r", "\r\r"}};

TEST(CrLfToLf, TurnsOnlyPairs) {
  for (const LfCase& C : Cases) EXPECT_EQ(CrLfToLf(C.In), C.Out) << C.In;
}

TEST(LfVolume, WritesTheSameWhereverTheWritesAreCut) {
  for (const LfCase& C : Cases) {
    for (std::size_t Cut = 0; Cut <= C.In.size(); ++Cut) {
      platform::MemoryVolume Memory;
      TLfVolume Lf(Memory);
      int Result = -1;
      auto File = Lf.Create("OUT", Result);
      ASSERT_EQ(Result, 0);
      File->WriteBlock(C.In.data(), Cut);
      File->WriteBlock(C.In.data() + Cut, C.In.size() - Cut);
      File->Close();
      EXPECT_EQ(Memory.Files["OUT"], C.Out) << C.In << " cut at " << Cut;
    }
  }
}

TEST(LfVolume, OpensAndRefusesAsItsVolumeDoes) {
  platform::MemoryVolume Memory;
  Memory.Files["IN"] = "a\r\nb";
  Memory.ReadOnly["RO"] = true;
  TLfVolume Lf(Memory);
  int Result = -1;
  auto In = Lf.OpenExisting("IN", Result);
  ASSERT_EQ(Result, 0);
  char Buffer[8] = {};
  EXPECT_EQ(In->ReadBlock(Buffer, sizeof Buffer), 4u);
  EXPECT_EQ(std::string(Buffer, 4), "a\r\nb");  // reading is not changed
  EXPECT_EQ(Lf.Create("RO", Result), nullptr);
  EXPECT_NE(Result, 0);
}

}  // namespace

TEST(EndsLinesWithLf, TheFirstLineEndDecides) {
  struct Case {
    const char* Text;
    bool Lf;
  } Cases[] = {{"", false}, {"no line end", false}, {"a\nb\r\n", true}, {"a\r\nb\n", false},
               {"\n", true},  {"\r\n", false},       {"a\rb\nc", true}};
  for (const Case& C : Cases) EXPECT_EQ(EndsLinesWithLf(C.Text), C.Lf) << C.Text;
}

TEST(FinishLines, WritesEveryLineEndAsChosenAndEndsWithExactlyOne) {
  struct Case {
    const char* Text;
    bool Lf;
    const char* Out;
  } Cases[] = {
      {"", true, ""},
      {"end.", true, "end.\n"},
      {"end.", false, "end.\r\n"},
      {"a\r\nb\nend.\r\n\r\n\n", true, "a\nb\nend.\n"},
      {"a\r\nb\nend.\n\n", false, "a\r\nb\r\nend.\r\n"},
      {"a\r\n\r\nb", true, "a\n\nb\n"},        // empty lines inside stay
      {"a\rb\r\n", true, "a\rb\n"},            // a lone CR is no line end
      {"\r\n\n", false, "\r\n"},
      {"end.\n  \n", true, "end.\n  \n"},      // blanks on the last line are text
  };
  for (const Case& C : Cases) EXPECT_EQ(FinishLines(C.Text, C.Lf), C.Out) << C.Text;
}
