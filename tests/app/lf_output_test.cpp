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
