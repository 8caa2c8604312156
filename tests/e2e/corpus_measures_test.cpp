// The corpus measures as tests: each corpus file compiles to the same code, keeps its tokens, formats to itself and shows its blocks, but for the files excused.
//
// The lists tests/e2e/excused_PROPERTY.txt name the files (relative to the corpus) that
// may fail a property today; `tools/objpas_report.sh --all --write-excused VELMFMT`
// writes them from a run. A file that fails and is not listed fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/corpus_measures.h"
#include "support/file_text.h"
#include "support/shell_run.h"

namespace fs = std::filesystem;

namespace {

struct CorpusPart {
  const char* Folder;
  const char* Extension;  // lower case
  bool Compile;           // the originals are meant to compile with fpc
  bool NestedComments;    // Free Pascal's default reading of comments
};

std::set<std::string> Excused(Property p) {
  std::set<std::string> names;
  std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "tests" / "e2e" / (std::string("excused_") + PropertyName(p) + ".txt"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.insert(line);
  return names;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

using shell_run::InParallel;

void ExpectMeasuresHold(const CorpusPart& part) {
  const fs::path root = VELMORA_CORPUS;
  std::error_code ec;
  if (!fs::is_directory(root / part.Folder, ec)) GTEST_SKIP() << "no corpus at " << root / part.Folder;
  std::vector<std::string> files;  // relative to the corpus, as the lists name them
  for (const auto& entry : fs::recursive_directory_iterator(root / part.Folder))
    if (entry.is_regular_file() && Lower(entry.path().extension().string()) == part.Extension)
      files.push_back(fs::relative(entry.path(), root).generic_string());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  file_text::TempFolder work("velmora-measures");
  ASSERT_FALSE(work.Path.empty());
  MeasureSetup setup;
  setup.Velmfmt = VELMFMT_PATH;
  setup.Work = work.Path;
  setup.Compile = part.Compile && std::system("command -v fpc >/dev/null 2>&1") == 0;
  setup.NestedComments = part.NestedComments;
  if (part.Compile && !setup.Compile) std::printf("fpc is not installed: the compile check is left out\n");

  std::vector<FileMeasures> measured(files.size());
  InParallel(files.size(), [&](std::size_t i) { measured[i] = MeasureFile(setup, root / files[i]); });

  for (int p = 0; p < StructureAsWritten; ++p) {
    const Property property = static_cast<Property>(p);
    const std::set<std::string> excused = Excused(property);
    int applies = 0, passes = 0;
    std::string failures, mended;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const PropertyOutcome& o = measured[i][p];
      if (o.Result == Measured::NotApplicable) continue;
      ++applies;
      passes += o.Result == Measured::Pass;
      const bool listed = excused.count(files[i]) > 0;
      if (o.Result == Measured::Fail && !listed) failures += "\n  " + files[i] + ": " + o.Reason;
      if (o.Result == Measured::Pass && listed) mended += " " + files[i];
    }
    if (applies > 0) std::printf("%s %s: %d of %d pass\n", part.Folder, PropertyName(property), passes, applies);
    if (!mended.empty())
      std::printf("  excused but passing now (tests/e2e/excused_%s.txt may lose them):%s\n", PropertyName(property),
                  mended.c_str());
    EXPECT_TRUE(failures.empty()) << part.Folder << ", " << PropertyName(property)
                                  << ": files that fail and are not excused:" << failures;
    if (setup.Compile && (property == CompilesSame || property == CompilesSameKept)) {
      EXPECT_GT(applies, 0) << "no original compiled";
    }
  }
  std::fflush(stdout);
}

TEST(CorpusMeasures, FreePascalTestsHoldTheirMeasures) { ExpectMeasuresHold({"objpas", ".pp", true, true}); }

TEST(CorpusMeasures, TurboPascalFilesHoldTheirMeasures) { ExpectMeasuresHold({"tp", ".pas", false, false}); }

// These compile with fpc, but beside units of their folders: the compile check of
// compile_equivalence_test.cpp covers them.
TEST(CorpusMeasures, PortedTurboPascalFilesHoldTheirMeasures) { ExpectMeasuresHold({"fpc", ".pas", false, false}); }

}  // namespace
