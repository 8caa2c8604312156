// The character classes, case folding and printing that the tests' Pascal readers share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace pascal_chars {

inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c); }
// The characters that may follow a caret in a control code: ^@ to ^_ and ^a to ^z.
inline bool IsControlLetter(char c) { return (c >= '@' && c <= '_') || (c >= 'a' && c <= 'z'); }

inline std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The reserved words (upper case) that an operand may follow in a statement or
// expression: after them a caret begins a control character (^M), elsewhere it
// dereferences a pointer.
inline bool OperandMayFollow(std::string_view upperWord) {
  static constexpr std::string_view words[] = {"AND", "CASE", "DIV", "DOWNTO", "IF", "IN",    "MOD",  "NOT",
                                               "OF",  "OR",   "SHL", "SHR",    "TO", "UNTIL", "WHILE", "XOR"};
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return w == upperWord; });
}

// Where a decimal number that starts at `pos` ends: digits, a fraction, an exponent,
// and any word characters right behind (assembler numbers such as 0FFh and malformed
// numbers stay one token).
inline std::size_t DecimalEnd(std::string_view text, std::size_t pos) {
  auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  while (IsDigit(at(pos))) ++pos;
  if (at(pos) == '.' && IsDigit(at(pos + 1))) {
    ++pos;
    while (IsDigit(at(pos))) ++pos;
  }
  if ((at(pos) == 'e' || at(pos) == 'E') &&
      (IsDigit(at(pos + 1)) || ((at(pos + 1) == '+' || at(pos + 1) == '-') && IsDigit(at(pos + 2))))) {
    pos += 2;
    while (IsDigit(at(pos))) ++pos;
  }
  while (IsWordChar(at(pos))) ++pos;
  return pos;
}

// Control and 8-bit bytes as \xNN, for messages.
inline std::string Printable(std::string_view s) {
  std::string r;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) {
      static constexpr char hex[] = "0123456789ABCDEF";
      r += "\\x";
      r += hex[u >> 4];
      r += hex[u & 15];
    } else {
      r += c;
    }
  }
  return r;
}

}  // namespace pascal_chars
