// Free Pascal's nested comments: where a comment or directive ends when braces nest in braces and "(*" in "(*".
#include "engine/read/nested_comments.h"

#include <cstring>

namespace nested_comments {

namespace {

// P stands just past the opening brace. Each round finds the next "}" and then looks for a "{"
// before it. In "{a{b}c}" the "{" at 2 raises depth to 2, the "}" at 4 lowers it to 1, and the one
// at 6 ends the comment, giving 7.
std::size_t BraceEnd(std::string_view T, std::size_t P) {
  std::size_t depth = 1;
  for (;;) {
    const std::size_t close = T.find('}', P);
    if (close == std::string_view::npos) return close;
    // Most comments hold no "{": one look settles them.
    const void* open = std::memchr(T.data() + P, '{', close - P);
    if (open == nullptr) {
      if (--depth == 0) return close + 1;
      P = close + 1;
      continue;
    }
    ++depth;
    // Only the first "{" is counted, so the search resumes right behind it and meets the same "}"
    // again, after any further openers.
    P = static_cast<std::size_t>(static_cast<const char*>(open) - T.data()) + 1;
  }
}

std::size_t ParenStarEnd(std::string_view T, std::size_t P) {
  std::size_t depth = 1;
  const std::size_t n = T.size();
  for (; P + 1 < n; ++P) {
    if (T[P] == '*' && T[P + 1] == ')') {
      if (--depth == 0) return P + 2;
      ++P;
    } else if (T[P] == '(' && T[P + 1] == '*' && (P + 2 >= n || T[P + 2] != ')')) {
      ++depth;
      ++P;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t ClosedEnd(std::string_view Text, std::size_t Open, bool Nested) {
  if (Nested) [[unlikely]] return End(Text, Open);
  if (Text[Open] == '{') {
    const std::size_t close = Text.find('}', Open + 1);
    // npos is returned as it is, since adding 1 would wrap it to 0.
    return close == std::string_view::npos ? close : close + 1;
  }
  // Starting past both opener bytes keeps the "*" of "(*)" from closing its own comment.
  const std::size_t close = Text.find("*)", Open + 2);
  return close == std::string_view::npos ? close : close + 2;
}

std::size_t End(std::string_view Text, std::size_t Open) {
  return Text[Open] == '{' ? BraceEnd(Text, Open + 1) : ParenStarEnd(Text, Open + 2);
}

}  // namespace nested_comments
