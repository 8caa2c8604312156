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
  const std::string name = std::string("excused_") + PropertyName(p) + ".txt";
  std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "tests" / "e2e" / name);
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

// Each measure on a program that shows it, formatted by stand-ins that make one kind
// of fault each.
TEST(CorpusMeasures, TellEachKindOfFault) {
  file_text::TempFolder work("velmora-measures");
  ASSERT_FALSE(work.Path.empty());
  const fs::path source = work.Path / "p.pp";
  file_text::WriteFile(source,
                       "program p;\n"
                       "type TColour = (red, green);\n"
                       "var c: TColour;\n"
                       "begin\n"
                       "  c := green;\n"
                       "  if c = green then\n"
                       "    WriteLn(c, %101);\n"
                       "end.\n");
  const bool compiler = std::system("command -v fpc >/dev/null 2>&1") == 0;
  struct Case {
    const char* Name;
    const char* Script;  // the stand-in's text for the file it is given
    std::vector<Property> Failing;
  };
  const std::vector<Case> cases = {
      {"layout kept", "cat \"$f\"", {}},
      {"a name kept in the program re-cased", "sed 's/red,/Red,/' \"$f\"", {CompilesSame, CompilesSameKept}},
      {"a binary number torn apart", "sed 's/%101/% 101/' \"$f\"",
       {CompilesSame, CompilesSameKept, TokensKept, TokensKeptKept}},
      {"a comment added on every run", "echo '{ again }'; cat \"$f\"", {TokensKeptKept, FormatsToItself,
                                                                        FormatsToItselfKept}},
      {"indentation taken away", "sed 's/^ *//' \"$f\"", {StructureShown}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path program = work.Path / ("format" + std::to_string(++n));
    file_text::WriteFile(program, std::string("#!/bin/sh\nfor f; do :; done\n") + c.Script + "\n");
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    MeasureSetup setup;
    setup.Velmfmt = program.string();
    setup.Work = work.Path / ("work" + std::to_string(n));
    setup.Compile = compiler;
    const FileMeasures m = MeasureFile(setup, source);
    for (int p = 0; p < StructureAsWritten; ++p) {
      const bool fails = std::find(c.Failing.begin(), c.Failing.end(), p) != c.Failing.end();
      const bool compiles = p == CompilesSame || p == CompilesSameKept;
      const Measured expected = compiles && !compiler ? Measured::NotApplicable
                                : fails                ? Measured::Fail
                                                       : Measured::Pass;
      EXPECT_EQ(m[p].Result, expected) << c.Name << ", " << PropertyName(static_cast<Property>(p)) << ": "
                                       << m[p].Reason;
    }
    EXPECT_EQ(m[StructureAsWritten].Result, Measured::Pass) << c.Name;
  }
}

TEST(CorpusMeasures, LeaveOutOfTheAssemblerOnlyWhatPositionsChange) {
  EXPECT_EQ(ComparableAssembler("\t.file \"p.pp\"\n# [12] x := 1;\n.Ll3:\n\t.loc 1 12 0\n\n"
                                "\tmovl\t$1,%eax\n.Lj5:\n\t.ascii\t\"red\"\n"),
            "\tmovl\t$1,%eax\n.Lj5:\n\t.ascii\t\"red\"\n");
}

TEST(CorpusMeasures, FreePascalTestsHoldTheirMeasures) { ExpectMeasuresHold({"objpas", ".pp", true, true}); }

TEST(CorpusMeasures, TurboPascalFilesHoldTheirMeasures) { ExpectMeasuresHold({"tp", ".pas", false, false}); }

// These compile with fpc, but beside units of their folders: the compile check of
// compile_equivalence_test.cpp covers them.
TEST(CorpusMeasures, PortedTurboPascalFilesHoldTheirMeasures) { ExpectMeasuresHold({"fpc", ".pas", false, false}); }

}  // namespace
