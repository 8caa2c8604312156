// The settings file: words and their lines, comments, the nearest file found from a subfolder, the message of a bad word.
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/console_formatter.h"
#include "app/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Listed(const std::vector<TSettingsWord>& Words) {
  std::string S;
  for (const TSettingsWord& W : Words) S += std::to_string(W.Line) + ":" + W.Text + " ";
  return S;
}

TEST(SettingsWords, AreSeparatedByBlanksAndLinesAndSkipCommentLines) {
  struct Case {
    std::string Text, Words;
  } Cases[] = {
      {"", ""},
      {"-k2 -v3\n-s4", "1:-k2 1:-v3 2:-s4 "},
      {"# all of this\n-k2", "2:-k2 "},
      {"   # indented comment -k2\n\t-p-\r\n\r\n--lf\t--yes", "2:-p- 4:--lf 4:--yes "},
      {"-k2 # upper\n-s4\t# four", "1:-k2 2:-s4 "},
      {"-k2#not-a-comment -p-", "1:-k2#not-a-comment 1:-p- "},
      {"#\n#\n-le", "3:-le "},
  };
  for (const Case& C : Cases) EXPECT_EQ(Listed(SettingsWords(C.Text)), C.Words) << C.Text;
}

TEST(FindSettingsFile, TakesTheNearestFolderThatHasOne) {
  ScratchFolder Folder;
  const std::string Root = fs::canonical(Folder.Path()).string();
  Folder.Put("a/b/c/.keep", "");
  // None in the tree: whatever stands above it (normally nothing).
  EXPECT_EQ(FindSettingsFile(Root + "/a/b/c"), FindSettingsFile(fs::path(Root).parent_path().string()));
  Folder.Put("a/.velmfmt", "-k2");
  EXPECT_EQ(FindSettingsFile(Root + "/a/b/c"), Root + "/a/.velmfmt");
  EXPECT_EQ(FindSettingsFile(Root + "/a/b/c/"), Root + "/a/.velmfmt");
  Folder.Put("a/b/.velmfmt", "-k3");
  EXPECT_EQ(FindSettingsFile(Root + "/a/b/c"), Root + "/a/b/.velmfmt");
  EXPECT_EQ(FindSettingsFile(Root + "/a"), Root + "/a/.velmfmt");
  // A folder of that name is not a settings file.
  fs::create_directories(Folder.Path() / "a/b/c/.velmfmt");
  EXPECT_EQ(FindSettingsFile(Root + "/a/b/c"), Root + "/a/b/.velmfmt");
}

struct Applied {
  bool Accepted;
  std::string Message;
  std::uint8_t KeywordCase;
  TLongOptions Long;
};

Applied Apply(const std::string& Text, const std::string& Path) {
  ScratchFolder Folder;
  Folder.Put("settings", Text);
  std::string Screen;
  platform::Console Con(Screen, false);
  TFrontEnd Front(Con);
  TConsoleFormatter Formatter(Front);
  Applied A{};
  const std::string File = Path.empty() ? Folder / "settings" : Path;
  A.Accepted = ApplySettingsFile(File, Formatter, Front, A.Long, A.Message);
  if (!A.Accepted) A.Message.replace(A.Message.find(File), File.size(), "PATH");
  A.KeywordCase = Formatter.KeywordCase;
  EXPECT_EQ(Screen, "");
  return A;
}

TEST(ApplySettingsFile, AppliesEveryWordOrNamesTheLineOfTheFirstBadOne) {
  Applied Good = Apply("# team layout\n-k2\n--lf --jobs=2\n--width=100\n", "");
  EXPECT_TRUE(Good.Accepted);
  EXPECT_EQ(Good.KeywordCase, 1);
  EXPECT_TRUE(Good.Long.Lf);
  EXPECT_EQ(Good.Long.Jobs, 2u);
  EXPECT_EQ(Good.Long.Width, 100u);

  Applied Narrow = Apply("--width=20\n", "");
  EXPECT_FALSE(Narrow.Accepted);
  EXPECT_EQ(Narrow.Message, "velmfmt: PATH:1: --width=20: la larghezza delle righe va da 40 a 1000 colonne (--width=N)");

  Applied Bad = Apply("-k2\n\n-le --bogus -k9\n", "");
  EXPECT_FALSE(Bad.Accepted);
  EXPECT_EQ(Bad.Message, "velmfmt: PATH:3: --bogus: unknown option");

  Applied Missing = Apply("", "/nonexistent/.velmfmt");
  EXPECT_FALSE(Missing.Accepted);
  EXPECT_EQ(Missing.Message, "velmfmt: PATH: No such file or directory");
}

}  // namespace
