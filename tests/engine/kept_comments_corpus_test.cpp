// Kept comments over the real-world corpus: every comment in order, the same tokens, and no file less stable than without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/memory_formatter.h"
#include "support/pascal_comments.h"
#include "support/pascal_tokens.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxInput = 524288;
const std::string DividerLine = "{" + std::string(76, '=') + "}";

std::vector<fs::path> PascalFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(VELMORA_CORPUS, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(VELMORA_CORPUS, ec)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file() && ext == ".pas") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The comments apart from divider lines, which the layout itself writes and replaces.
std::vector<std::string> CommentsBesideDividers(std::string_view text, bool crlf) {
  std::vector<std::string> c = ListComments(text, crlf);
  c.erase(std::remove(c.begin(), c.end(), DividerLine), c.end());
  return c;
}

// Where two comment lists first part, for the message.
std::string FirstMismatch(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  auto shown = [](const std::vector<std::string>& v, std::size_t k) {
    return k < v.size() ? "\"" + v[k].substr(0, 60) + "\"" : std::string("(none)");
  };
  return "comment " + std::to_string(i) + " of " + std::to_string(expected.size()) + ": expected " +
         shown(expected, i) + ", output has " + shown(actual, i);
}

struct Figures {
  int Files = 0;
  int InOrder = 0;
  int SameTokens = 0;
  int StableWithout = 0;
  int StableWith = 0;
  int CommentFree = 0;
  std::vector<std::string> Lost, TokensChanged, LessStable, ChangedWithoutComments;
};

// `moreComments`: each file that lexes as Pascal also gets comments put between its
// tokens, so that comments stand in every kind of place real code offers.
void ExpectCommentsKept(const FormatSettings& base, const char* title, bool moreComments = false) {
  const std::vector<fs::path> files = PascalFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELMORA_CORPUS;
  FormatSettings keep = base;
  keep.KeepComments = true;
  Figures f;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string input = ReadAll(files[i]);
    if (input.size() > MaxInput) continue;
    if (moreComments) {
      const PascalLexResult lexed = LexPascal(input);
      if (!lexed.Complete) continue;
      input = WithComments(input, lexed.Tokens, static_cast<std::uint32_t>(i));
      if (input.size() > MaxInput) continue;
    }
    const std::string name = fs::relative(files[i], VELMORA_CORPUS).generic_string();
    ++f.Files;
    const std::string without = FormatText(input, base);
    const std::string with = FormatText(input, keep);

    const std::vector<std::string> expected = CommentsBesideDividers(input, true);
    // Line ends as CR LF on both sides: the text after the final END keeps the input's.
    const std::vector<std::string> kept = CommentsBesideDividers(with, true);
    if (kept == expected) {
      ++f.InOrder;
    } else {
      f.Lost.push_back(name + ": " + FirstMismatch(expected, kept));
    }

    const PascalLexResult a = LexPascal(without);
    const PascalLexResult b = LexPascal(with);
    const TokenComparison cmp = CompareTokens(a.Tokens, b.Tokens);
    if (cmp.Same && cmp.DroppedSemicolons == 0 && a.Tokens.size() == b.Tokens.size()) {
      ++f.SameTokens;
    } else {
      f.TokensChanged.push_back(name + ": " + cmp.Explanation);
    }

    // The output without dividers holds no comments: the option must not change a byte of it.
    FormatSettings plain = base;
    plain.Divider = false;
    const std::string bare = FormatText(input, plain);
    if (ListComments(bare).empty()) {
      ++f.CommentFree;
      FormatSettings plainKept = plain;
      plainKept.KeepComments = true;
      if (FormatText(bare, plainKept) != FormatText(bare, plain)) f.ChangedWithoutComments.push_back(name);
    }

    const bool stableWithout = FormatText(without, base) == without;
    const bool stableWith = FormatText(with, keep) == with;
    f.StableWithout += stableWithout;
    f.StableWith += stableWith;
    if (stableWithout && !stableWith) f.LessStable.push_back(name);
  }
  std::printf("Corpus with kept comments, %s, %d files:\n", title, f.Files);
  std::printf("  every comment kept in order: %d\n  tokens as without the option: %d\n", f.InOrder, f.SameTokens);
  std::printf("  stable (formatted again to itself): %d with the option, %d without\n", f.StableWith,
              f.StableWithout);
  std::printf("  comment-free texts written as without the option: %d of %d\n",
              f.CommentFree - static_cast<int>(f.ChangedWithoutComments.size()), f.CommentFree);
  for (const auto* list : {&f.Lost, &f.TokensChanged, &f.LessStable, &f.ChangedWithoutComments})
    for (const std::string& s : *list) std::printf("    %s\n", s.c_str());
  std::fflush(stdout);
  EXPECT_TRUE(f.Lost.empty()) << f.Lost.size() << " files lost or moved comments out of order (listed above)";
  EXPECT_TRUE(f.TokensChanged.empty()) << f.TokensChanged.size() << " files changed tokens (listed above)";
  EXPECT_TRUE(f.LessStable.empty()) << f.LessStable.size() << " files stable only without the option";
  EXPECT_TRUE(f.ChangedWithoutComments.empty()) << "the option changed texts without comments (listed above)";
}

TEST(KeptCommentsCorpus, KeepsEveryCommentInOrderAndTheTokensAndTheStabilityAndChangesNothingElse) {
  ExpectCommentsKept(FormatSettings{}, "default settings");
}

TEST(KeptCommentsCorpus, KeepsCommentsPutBetweenTheTokens) {
  ExpectCommentsKept(FormatSettings{}, "comments put between the tokens", true);
}

TEST(KeptCommentsCorpus, KeepsThemWithOtherSettings) {
  ExpectCommentsKept(OtherCorpusSettings(), "-k2 -v1 -s4 -p-");
}

}  // namespace
