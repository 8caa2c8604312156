// libFuzzer target: arbitrary bytes through the engine in memory; no crash, no leak, program tokens kept, kept comments in order, kept blank lines only added.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/filled_lines.h"
#include "support/memory_formatter.h"
#include "support/pascal_comments.h"
#include "support/pascal_tokens.h"

namespace {

constexpr std::size_t MaxInput = 524288;

[[noreturn]] void Finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "format_fuzzer: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Settings picked from the input itself, so that a finding replays with the same ones.
std::uint32_t Hash(std::string_view input);

FormatSettings SettingsFor(std::string_view input) {
  const std::uint32_t h = Hash(input);
  FormatSettings s;
  if (h % 2 == 0) return s;  // half the inputs with the defaults
  s.KeywordCase = static_cast<std::uint8_t>((h >> 1) % 4);
  s.IdentCase = static_cast<std::uint8_t>((h >> 3) % 4);
  s.IndentWidth = static_cast<std::uint8_t>(1 + (h >> 5) % 10);
  s.Divider = ((h >> 9) & 1) != 0;
  s.KeepBlankLines = ((h >> 10) & 1) != 0;
  return s;
}

std::string Described(const FormatSettings& s) {
  return "  settings: -k" + std::to_string(s.KeywordCase + 1) + " -v" + std::to_string(s.IdentCase + 1) + " -s" +
         std::to_string(s.IndentWidth) + (s.Divider ? " -p+" : " -p-") + (s.KeepComments ? " --keep-comments" : "") +
         (s.KeepBlankLines ? " --keep-blank-lines" : "") +
         (s.Width != 0 ? " --width=" + std::to_string(s.Width) : "");
}

std::uint32_t Hash(std::string_view input) {
  std::uint32_t h = 2166136261u;
  for (char c : input) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Kept blank lines add empty lines and nothing else.
void CheckBlankLines(std::string_view input, FormatSettings s, const std::string& output) {
  if (!s.KeepBlankLines) return;
  s.KeepBlankLines = false;
  if (FilledLines(FormatText(input, s)) != FilledLines(output))
    Finding("kept blank lines changed more than the empty lines", Described(s) + " --keep-blank-lines");
}

// With the option: no error, every comment in order, the tokens written without it.
void CheckKept(std::string_view input, FormatSettings s, bool lexable) {
  const std::string without = FormatText(input, s);
  s.KeepComments = true;
  const FormatResult result = FormatWithErrors(input, s);
  if (!result.Errors.empty()) Finding("the run with kept comments reported an error code", Described(s));
  if (!lexable) return;
  const std::string divider = "{" + std::string(76, '=') + "}";
  auto comments = [&](std::string_view text, bool crlf) {
    std::vector<std::string> c = ListComments(text, crlf);
    std::erase(c, divider);
    return c;
  };
  // Line ends as CR LF on both sides: the text after the final END keeps the input's.
  if (comments(input, true) != comments(result.Output, true))
    Finding("a kept comment is missing or out of order", Described(s));
  const std::vector<PascalToken> expected = LexPascal(without).Tokens;
  const std::vector<PascalToken> kept = LexPascal(result.Output).Tokens;
  const TokenComparison cmp = CompareTokens(expected, kept, false);
  if (!cmp.Same || expected.size() != kept.size())
    Finding("the output with kept comments has other tokens than the output without", cmp.Explanation + "\n" + Described(s));
}

// With --width: no error, and the tokens of the output without it (a break only
// parts tokens); comments kept on every other input.
void CheckWidth(std::string_view input, FormatSettings s, bool lexable) {
  s.KeepComments = (Hash(input) >> 10 & 1) != 0;
  const std::string without = FormatText(input, s);
  s.Width = 40;
  const FormatResult result = FormatWithErrors(input, s);
  if (!result.Errors.empty()) Finding("the run with a width reported an error code", Described(s));
  if (!lexable) return;
  const PascalLexResult expected = LexPascal(without);
  const PascalLexResult broken = LexPascal(result.Output);
  const TokenComparison cmp = CompareTokens(expected.Tokens, broken.Tokens, false);
  if (expected.Complete && (!cmp.Same || expected.Tokens.size() != broken.Tokens.size()))
    Finding("the output with a width has other tokens than the output without", cmp.Explanation + "\n" + Described(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const FormatResult result = FormatWithErrors(input, SettingsFor(input));

  if (size > MaxInput) {
    if (result.Errors != std::vector<std::uint8_t>{101} || !result.Output.empty())
      Finding("an input over the limit was not refused with error 101 and an empty output", "");
    return 0;
  }
  if (!result.Errors.empty())
    Finding("the run reported an error code", std::to_string(result.Errors.front()));
  CheckBlankLines(input, SettingsFor(input), result.Output);

  // The tokens are checked on inputs that lex as Pascal throughout; mutated text
  // soon stops being Pascal, and where it does, joining or parting its pieces is
  // no fault (the corpus and hostile-input tests check such prefixes on real text).
  const PascalLexResult original = LexPascal(input);
  if (original.Complete) {
    const PascalLexResult output = LexPascal(result.Output);
    const TokenComparison cmp = CompareTokens(original.Tokens, output.Tokens, false);
    if (!cmp.Same)
      Finding("the output does not keep the input's tokens", cmp.Explanation + "\n" + Described(SettingsFor(input)));
  }

  // Kept comments: the input itself, and the input with comments put between its tokens.
  CheckKept(input, SettingsFor(input), original.Complete);
  if (original.Complete) {
    const std::string commented = WithComments(input, original.Tokens, Hash(input));
    if (commented.size() <= MaxInput) CheckKept(commented, SettingsFor(input), LexPascal(commented).Complete);
  }
  CheckWidth(input, SettingsFor(input), original.Complete);
  return 0;
}
