// Delphi-style units written by hand (tests/e2e/delphi_units): formatted, they compile to the same assembler text and format again to themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/shell_run.h"

namespace fs = std::filesystem;

namespace {

using shell_run::Quote;
using shell_run::Shell;

const std::vector<std::string> Sources = {"Shapes.pas", "Vectors.pas", "Demo.dpr"};

// The assembler text `fpc -a -s` writes for the program and its units, without the
// lines that name the source file.
std::string Assembly(const fs::path& Folder, std::string& Log) {
  if (Shell("cd " + Quote(Folder.string()) + " && fpc -a -s Demo.dpr", Log) != 0) return {};
  std::string all;
  for (const char* name : {"Demo.s", "Shapes.s", "Vectors.s"}) {
    std::istringstream lines(file_text::ReadAll(Folder / name));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(".file") == std::string::npos) all += line + '\n';
    }
  }
  return all;
}

class DelphiUnits : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string ignored;
    if (Shell("command -v fpc", ignored) != 0) GTEST_SKIP() << "fpc is not installed";
  }
  file_text::TempFolder Work{"velmora-delphi"};
};

TEST_P(DelphiUnits, CompileToTheSameCodeAndFormatToThemselves) {
  const std::string options = GetParam();
  const fs::path original = Work.Path / "original";
  const fs::path formatted = Work.Path / "formatted";
  fs::create_directories(original);
  fs::create_directories(formatted);
  for (const std::string& name : Sources) {
    fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "tests/e2e/delphi_units" / name, original / name);
  }
  std::string log;
  const std::string before = Assembly(original, log);
  ASSERT_FALSE(before.empty()) << log;
  for (const std::string& name : Sources) {
    SCOPED_TRACE(name);
    const std::string format = Quote(VELMFMT_PATH) + " --stdout --no-config " + options + " ";
    ASSERT_EQ(Shell(format + Quote((original / name).string()) + " >" + Quote((formatted / name).string()), log), 0)
        << log;
    std::string again;
    ASSERT_EQ(Shell(format + Quote((formatted / name).string()), again), 0);
    EXPECT_EQ(again, file_text::ReadAll(formatted / name)) << "formatted again it changes";
  }
  // Read as Object Pascal: a directive on its heading's line, TRY and its END at one level.
  const std::string shapes = file_text::ReadAll(formatted / "Shapes.pas");
  EXPECT_TRUE(shapes.find("Destroy; override;") != std::string::npos ||
              shapes.find("Destroy; OVERRIDE;") != std::string::npos);
  const std::string after = Assembly(formatted, log);
  ASSERT_FALSE(after.empty()) << log;
  EXPECT_TRUE(before == after) << "the formatted units compile to other code";
}

INSTANTIATE_TEST_SUITE_P(Settings, DelphiUnits, testing::Values("", "--keep-comments", "-k2 -s4 -p-"),
                         [](const testing::TestParamInfo<const char*>& Info) {
                           return std::string(Info.index == 0 ? "Default" : Info.index == 1 ? "KeptComments" : "UpperKeywords");
                         });

}  // namespace
