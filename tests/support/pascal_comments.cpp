// An independent list of the ordinary comments of a Pascal text, for checking that comments are kept in order.
#include "support/pascal_comments.h"

#include <algorithm>

namespace {

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '#' ||
         c == '$' || c == '@' || c == '^';
}

bool SameWord(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 32) : word[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// The end of the text that opens at `from` and closes with `closer` searched from `after`.
std::size_t Through(std::string_view text, std::size_t after, std::string_view closer) {
  const std::size_t at = text.find(closer, after);
  return at == std::string_view::npos ? text.size() : at + closer.size();
}

std::string WithCrLf(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      r += "\r\n";
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      r += s[i];
    }
  }
  return r;
}

}  // namespace

std::vector<std::string> ListComments(std::string_view text, bool crlf) {
  std::vector<std::string> comments;
  bool inAsm = false;
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  while (i < text.size()) {
    const char c = text[i];
    std::size_t end = i + 1;
    bool comment = false;
    if (c == '{') {
      end = Through(text, i + 1, "}");
      comment = at(i + 1) != '$';
    } else if (c == '(' && at(i + 1) == '*') {
      end = Through(text, i + 2, "*)");
      comment = at(i + 2) != '$';
    } else if (c == '/' && at(i + 1) == '/') {
      // Free Pascal's line comment, up to its line end.
      end = std::min(text.size(), text.find_first_of("\r\n", i + 2));
      comment = true;
    } else if (c == '\'' || (c == '"' && inAsm)) {
      end = Through(text, i + 1, std::string_view(&text[i], 1));
    } else if (IsWordChar(c)) {
      while (end < text.size() && IsWordChar(text[end])) ++end;
      const std::string_view word = text.substr(i, end - i);
      if (SameWord(word, "ASM")) inAsm = true;
      if (SameWord(word, "END")) inAsm = false;
    }
    if (comment) {
      const std::string_view t = text.substr(i, end - i);
      comments.push_back(crlf ? WithCrLf(t) : std::string(t));
    }
    i = end;
  }
  return comments;
}

std::string WithComments(std::string_view text, const std::vector<PascalToken>& tokens, std::uint32_t seed) {
  static constexpr std::string_view Texts[] = {"{c}", "(* c *)", "{ two\n  lines }", "(*)*)", "{ (* }", "{}"};
  std::uint32_t h = seed | 1;
  std::string out;
  std::size_t copied = 0;
  for (const PascalToken& token : tokens) {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    if (h % 4 != 0) continue;
    out.append(text.substr(copied, token.Offset - copied));
    copied = token.Offset;
    if ((h >> 4) % 3 == 0) out += '\n';
    out += Texts[(h >> 8) % std::size(Texts)];
    out += (h >> 12) % 3 == 0 ? "\n" : (h >> 12) % 3 == 1 ? " " : "";
  }
  out.append(text.substr(copied));
  if ((h >> 20) % 2 == 0) out += "\n{ last }";
  return out;
}
