// The quiet modes' formatter: one object over many texts gives what a fresh one gives; several at once on threads.
#include "app/quiet_formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/file_text.h"
#include "support/memory_formatter.h"

namespace {

namespace fs = std::filesystem;

// Texts that leave the reader and the layout flags in different states at their end:
// inside a record, an asm block, parentheses, a case, an unterminated string.
const std::vector<std::string> Synthetic = {
    "program p; var i: integer; begin for i:=1 to 3 do writeln(i) end.",
    "type r = record a: integer; case b: byte of 1: (c: real); 2: (",
    "procedure q; assembler; asm mov ax,1 @L: dec ax jnz @L",
    "begin x := (((a + b) * c",
    "unit u; interface uses crt; procedure p(a: integer); implementation procedure p; begin case a of 1: ;",
    "const s = 'not ended",
    "type o = object private a: integer; public constructor init; virtual; end; begin end.",
    "",
    "{$R-} begin if a then if b then c else d else e end.",
};

// A few dozen corpus files, spread over the whole corpus; none when it is absent.
std::vector<std::string> CorpusSample(std::size_t Count) {
  std::vector<fs::path> Files;
  std::error_code Ec;
  for (const auto& Entry : fs::recursive_directory_iterator(fs::path(VELMORA_CORPUS), Ec))
    if (Entry.is_regular_file() && Entry.path().extension() == ".pas") Files.push_back(Entry.path());
  std::sort(Files.begin(), Files.end());
  std::vector<std::string> Texts;
  const std::size_t Step = std::max<std::size_t>(1, Files.size() / Count);
  for (std::size_t I = 0; I < Files.size() && Texts.size() < Count; I += Step)
    Texts.push_back(file_text::ReadAll(Files[I]));
  return Texts;
}

std::vector<std::string> Texts() {
  std::vector<std::string> All = Synthetic;
  for (std::string& T : CorpusSample(40)) All.push_back(std::move(T));
  return All;
}

std::string Fresh(const std::string& Text, const FormatSettings& Settings) { return FormatText(Text, Settings); }

TEST(QuietFormatter, OneObjectOverManyTextsGivesWhatAFreshObjectGives) {
  const FormatSettings Layouts[] = {{}, {1, 0, 4, false}, {2, 2, 1, true}};
  for (const FormatSettings& Settings : Layouts) {
    TMemoryFormatter From;
    From.Apply(Settings);
    TQuietFormatter Reused;
    Reused.TakeSettings(From);
    for (const std::string& Text : Texts()) {
      std::string Output;
      EXPECT_EQ(Reused.Format(Text, Output, false), 0);
      EXPECT_EQ(Output, Fresh(Text, Settings)) << Text.substr(0, 80);
    }
  }
}

TEST(QuietFormatter, SeveralAtOnceOnThreadsGiveWhatOneGives) {
  const std::vector<std::string> All = Texts();
  std::vector<std::string> Expected;
  TQuietFormatter One;
  for (const std::string& Text : All) {
    Expected.emplace_back();
    One.Format(Text, Expected.back(), false);
  }
  constexpr int Threads = 6;
  std::vector<std::vector<std::string>> Got(Threads);
  {
    std::vector<std::jthread> Workers;
    for (int W = 0; W < Threads; ++W)
      Workers.emplace_back([&, W] {
        TQuietFormatter Mine;
        // Each thread its own order, so that different texts run at the same moment.
        std::vector<std::string>& Out = Got[static_cast<std::size_t>(W)];
        Out.resize(All.size());
        for (std::size_t K = 0; K < All.size(); ++K) {
          const std::size_t I = (K + static_cast<std::size_t>(W) * 7) % All.size();
          Mine.Format(All[I], Out[I], false);
        }
      });
  }
  for (int W = 0; W < Threads; ++W)
    for (std::size_t I = 0; I < All.size(); ++I) EXPECT_EQ(Got[static_cast<std::size_t>(W)][I], Expected[I]) << W << " " << I;
}

TEST(QuietFormatter, ReportsTheTextBeyondTheLimit) {
  TQuietFormatter F;
  std::string Output;
  EXPECT_EQ(F.Format(std::string(524288, ' '), Output, false), 0);
  EXPECT_EQ(F.Format(std::string(524289, ' '), Output, false), 101);
  // The next text is formatted as if nothing had happened.
  EXPECT_EQ(F.Format("begin end.", Output, true), 0);
  EXPECT_EQ(Output, "\nbegin\nend.");
}

}  // namespace
