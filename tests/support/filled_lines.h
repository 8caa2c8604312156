// The lines of a formatted text that are not empty: what kept blank lines must leave as it is.
#pragma once

#include <string_view>
#include <vector>

inline std::vector<std::string_view> FilledLines(std::string_view Text) {
  std::vector<std::string_view> Lines;
  for (std::size_t At = 0; At <= Text.size();) {
    std::size_t End = Text.find("\r\n", At);
    if (End == std::string_view::npos) End = Text.size();
    if (End > At) Lines.push_back(Text.substr(At, End - At));
    At = End + 2;
  }
  return Lines;
}
