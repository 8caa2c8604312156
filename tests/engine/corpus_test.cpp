// Formats every file of the real-world corpus in memory: no failure, program tokens kept, idempotence measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/memory_formatter.h"
#include "support/pascal_tokens.h"
#include "support/stable_format.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxInput = 524288;

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const char* part : {"tp", "fpc"}) {
    const fs::path root = fs::path(VELMORA_CORPUS) / part;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Relative(const fs::path& path) {
  return fs::relative(path, fs::path(VELMORA_CORPUS)).generic_string();
}

struct Figures {
  int Files = 0;
  int TooBig = 0;
  int Lexable = 0;
  int NotLexable = 0;  // prose, notes after "end.", broken source
  int DroppedSemicolonFiles = 0;
  int LongRunFiles = 0;  // a run over 255 characters, which the formatter cuts by design
  int LongRunChanged = 0;
  int Idempotent = 0;
  int IdempotentLexable = 0;
  std::vector<std::string> Changed;  // unexplained token changes: faults
  std::vector<std::string> NotIdempotent;  // of lexable files, with the place
  int NotIdempotentProse = 0;              // of the others, counted only
};

void Check(const fs::path& path, const FormatSettings& settings, bool measureIdempotence,
           Figures& f) {
  const std::string name = Relative(path);
  const std::string input = ReadAll(path);
  ++f.Files;
  const FormatResult first = FormatWithErrors(input, settings);
  if (input.size() > MaxInput) {
    ++f.TooBig;
    EXPECT_EQ(first.Errors, std::vector<std::uint8_t>{101}) << name;
    EXPECT_TRUE(first.Output.empty()) << name;
    return;
  }
  EXPECT_TRUE(first.Errors.empty()) << name << ": error " << int(first.Errors.front());

  const PascalLexResult original = LexPascal(input);
  const PascalLexResult output = LexPascal(first.Output);
  const bool pascal = original.Complete && !original.TextAfterEnd;
  (pascal ? f.Lexable : f.NotLexable)++;
  // Where the original stops being Pascal, only the tokens before that point are held to.
  const TokenComparison cmp = CompareTokens(original.Tokens, output.Tokens, !original.Complete);
  if (cmp.DroppedSemicolons > 0) ++f.DroppedSemicolonFiles;
  const bool fits = FitsShortTokens(input);
  if (!fits) ++f.LongRunFiles;
  if (!cmp.Same) {
    if (!fits) {
      ++f.LongRunChanged;
    } else {
      f.Changed.push_back(name + "\n  " + cmp.Explanation);
    }
  }

  if (!measureIdempotence) return;
  const FormatResult second = FormatWithErrors(first.Output, settings);
  if (second.Output == first.Output) {
    ++f.Idempotent;
    if (pascal) ++f.IdempotentLexable;
  } else if (pascal) {
    f.NotIdempotent.push_back(name + "\n      " + FirstDifference(first.Output, second.Output));
  } else {
    ++f.NotIdempotentProse;
  }
}

void Print(const char* title, const Figures& f, bool idempotence) {
  std::printf("%s\n", title);
  std::printf("  files formatted:            %d (over %zu bytes, refused: %d)\n", f.Files, MaxInput,
              f.TooBig);
  std::printf("  lexable as Pascal:          %d; not (prose, notes after end., broken): %d\n",
              f.Lexable, f.NotLexable);
  std::printf("  files with a ';' dropped before a variant part's END: %d\n",
              f.DroppedSemicolonFiles);
  std::printf("  files with a run over 255 characters: %d, of which tokens changed: %d\n",
              f.LongRunFiles, f.LongRunChanged);
  std::printf("  files whose tokens changed:  %zu\n", f.Changed.size());
  for (const std::string& c : f.Changed) std::printf("    %s\n", c.c_str());
  if (idempotence) {
    std::printf("  idempotent (second run gives the same bytes): %d of %d\n", f.Idempotent,
                f.Files - f.TooBig);
    std::printf("    of the lexable files: %d of %d; others (not wholly "
                "Pascal: %d not idempotent, not itemised)\n",
                f.IdempotentLexable, f.Lexable, f.NotIdempotentProse);
    for (const std::string& c : f.NotIdempotent) std::printf("    %s\n", c.c_str());
  }
  std::fflush(stdout);
}

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    Files = CorpusFiles();
    if (Files.empty()) GTEST_SKIP() << "no corpus at " << VELMORA_CORPUS;
  }
  std::vector<fs::path> Files;
};

TEST_F(Corpus, FormatsEveryFileKeepingItsTokens) {
  Figures f;
  for (const fs::path& path : Files) Check(path, FormatSettings{}, true, f);
  Print("Corpus, default settings:", f, true);
  EXPECT_TRUE(f.Changed.empty()) << f.Changed.size() << " files lost or changed tokens (listed above)";
  // Idempotence differences are recorded above, not failed: some come from the layout itself.
}

TEST_F(Corpus, KeepsTokensWithOtherSettings) {
  const FormatSettings other = OtherCorpusSettings();
  Figures f;
  for (const fs::path& path : Files) Check(path, other, false, f);
  Print("Corpus, -k2 -v1 -s4 -p-:", f, false);
  EXPECT_TRUE(f.Changed.empty()) << f.Changed.size() << " files lost or changed tokens (listed above)";
}

// Files that are not Pascal at all (prose, mail, notes), whose output may read
// differently a second time, each with its reason, as "tp/folder/Name.pas" = "why".
// Every file of the corpus is stable today, prose included, so none is listed.
const std::map<std::string, std::string> NotPascal = {};

// Every output, formatted again, gives the same bytes, under the defaults and one
// other set of settings.
TEST_F(Corpus, OutputFormatsToItself) {
  FormatSettings other;
  other.KeywordCase = 1;
  other.IdentCase = 0;
  other.IndentWidth = 4;
  other.Divider = false;
  for (const FormatSettings& settings : {FormatSettings{}, other}) {
    SCOPED_TRACE(settings.IndentWidth == 4 ? "-k2 -v1 -s4 -p-" : "default settings");
    std::vector<std::string> drifting;
    for (const fs::path& path : Files) {
      const std::string input = ReadAll(path);
      if (input.size() > MaxInput) continue;
      const TwoRuns runs = FormatTwice(input, settings);
      if (runs.First != runs.Second && NotPascal.count(Relative(path)) == 0)
        drifting.push_back(Relative(path) + "\n      " + FirstDifference(runs.First, runs.Second));
    }
    std::string list;
    for (const std::string& d : drifting) list += "  " + d + "\n";
    EXPECT_TRUE(drifting.empty()) << drifting.size() << " of " << Files.size()
                                  << " outputs change when formatted again:\n" << list;
  }
}

}  // namespace
