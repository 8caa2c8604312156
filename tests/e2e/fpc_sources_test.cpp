// A sample of the installed Free Pascal sources, formatted by the built program: tokens kept, stable, and where they compile the same code.
//
// The whole check over every file is tools/fpcsrc_check.sh; these are the files that
// once failed it, and a few units of the kinds the sources hold. Skipped where the
// sources are not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/corpus_measures.h"
#include "support/file_text.h"
#include "support/shell_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path Sources = "/usr/share/fpcsrc/3.2.2";

struct Sample {
  const char* Path;      // relative to Sources
  const char* Options;   // more options for velmfmt, quoted for the shell
  bool Compile;          // the original compiles on its own with the installed fpc
};

const Sample Samples[] = {
    {"packages/fcl-res/src/rcparserfn.inc", "", false},             // «#&14»
    {"packages/univint/src/CFString.pas", "", false},               // «... )»
    {"rtl/powerpc/math.inc", "", false},                            // «rlwinm. r3»
    {"packages/fcl-passrc/examples/testunit1.pp", "", false},       // a nested variant part
    {"packages/gmp/src/gmp.pas", "", true},                         // «operator <(»
    {"packages/rtl-generics/src/generics.collections.pas", "", true},  // «class abstract(...);»
    {"packages/numlib/src/tpnumlib.pas", " --dialect=objpas", true},    // exports
    {"packages/rtl-objpas/src/inc/rtti.pp", "", false},             // AT&T labels
    {"packages/fcl-json/src/fpjson.pp", "", true},
    {"packages/hash/src/md5.pp", "", true},
    {"packages/fcl-base/src/contnrs.pp", " --dialect=objpas", true},
    {"rtl/objpas/classes/classes.inc", "", false},
};

TEST(FpcSources, SampleKeepsTokensFormatsToItselfAndCompilesTheSame) {
  std::error_code ec;
  if (!fs::is_directory(Sources, ec)) GTEST_SKIP() << "no Free Pascal sources at " << Sources;
  const bool fpc = std::system("command -v fpc >/dev/null 2>&1") == 0;
  file_text::TempFolder work("velmora-fpcsrc");
  ASSERT_FALSE(work.Path.empty());
  const std::size_t n = std::size(Samples);
  std::vector<FileMeasures> measured(n);
  std::vector<char> present(n);  // one byte each: written from the threads
  shell_run::InParallel(n, [&](std::size_t i) {
    const fs::path file = Sources / Samples[i].Path;
    std::error_code e;
    if (!(present[i] = fs::is_regular_file(file, e))) return;
    MeasureSetup setup;
    setup.Velmfmt = VELMFMT_PATH;
    setup.Work = work.Path;
    setup.Compile = fpc && Samples[i].Compile;
    setup.FormatOptions = Samples[i].Options;
    measured[i] = MeasureFile(setup, file);
  });
  for (std::size_t i = 0; i < n; ++i) {
    if (!present[i]) continue;
    for (int p = 0; p < StructureShown; ++p) {
      const PropertyOutcome& o = measured[i][p];
      EXPECT_NE(o.Result, Measured::Fail) << Samples[i].Path << ", " << PropertyName(static_cast<Property>(p)) << ": "
                                          << o.Reason;
    }
    if (fpc && Samples[i].Compile) {
      EXPECT_EQ(measured[i][CompilesSame].Result, Measured::Pass) << Samples[i].Path << " did not compile as it stands";
    }
  }
}

}  // namespace
