// The four character classes the reader and the layout rules test (codes 128 to 255 belong to none).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/token_text.h"

namespace chars {

enum : std::uint8_t { Ident = 1, Blank = 2, Tight = 4, Operator = 8, RunEnd = 16, LineEnd = 32, MayOpenComment = 64 };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] |= Ident;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= Ident;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= Ident;
  for (char c : {'#', '$', '@', '^', '_'}) t[static_cast<std::uint8_t>(c)] |= Ident;
  for (char c : {'\t', '\n', '\r', ' '}) t[static_cast<std::uint8_t>(c)] |= Blank;
  for (char c : {'\n', '\r'}) t[static_cast<std::uint8_t>(c)] |= LineEnd;
  for (char c : {'{', '('}) t[static_cast<std::uint8_t>(c)] |= MayOpenComment;
  for (char c : {',', '.', ';'}) t[static_cast<std::uint8_t>(c)] |= Tight;
  for (char c : {'*', '+', ',', '-', '/', '=', '['}) t[static_cast<std::uint8_t>(c)] |= Operator;
  // What ends an operator run by itself (a "(" does only before "*", a '"' only in
  // an assembler block).
  for (int c = 0; c < 256; ++c) {
    if (t[c] & (Ident | Blank)) t[c] |= RunEnd;
  }
  for (char c : {'{', '\'', ';'}) t[static_cast<std::uint8_t>(c)] |= RunEnd;
  return t;
}

inline constexpr std::array<std::uint8_t, 256> Classes = MakeClasses();

inline bool IsIdent(char c) { return Classes[static_cast<std::uint8_t>(c)] & Ident; }
inline bool IsBlank(char c) { return Classes[static_cast<std::uint8_t>(c)] & Blank; }
inline bool IsTight(char c) { return Classes[static_cast<std::uint8_t>(c)] & Tight; }
inline bool IsOperator(char c) { return Classes[static_cast<std::uint8_t>(c)] & Operator; }
inline bool EndsRun(char c) { return Classes[static_cast<std::uint8_t>(c)] & RunEnd; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

constexpr std::array<char, 256> MakeUpper() {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  return t;
}

inline constexpr std::array<char, 256> Upper = MakeUpper();

// Eight characters upper-cased at once: a byte gets bit 5 cleared exactly when it
// lies in 'a'..'z' (bytes from 128 up never change).
inline std::uint64_t UpperWord(std::uint64_t X) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull;
  const std::uint64_t low7 = X & (0x7F * Ones);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * Ones;      // bit 7 set where >= 'a'
  const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * Ones;  // bit 7 set where > 'z'
  const std::uint64_t lower = fromA & ~pastZ & ~X & (0x80 * Ones);
  return X ^ (lower >> 2);
}

inline void UpperEight(char* To, const char* From) {
  std::uint64_t w;
  std::memcpy(&w, From, 8);
  w = UpperWord(w);
  std::memcpy(To, &w, 8);
}

// Dest := the upper-case form of Source, eight bytes at a time (both buffers have
// the slack a last partial word reads and writes).
inline void UpperInto(TText& Dest, const TText& Source) {
  const std::size_t n = Source.size();
  Dest.Reserve(n);
  const char* from = Source.data();
  char* to = Dest.data();
  // Two words whatever the length (both buffers have the slack): most tokens fit,
  // and a fixed count leaves no loop exit to mispredict.
  static_assert(TText::Slack >= 16);
  for (std::size_t i = 0; i < 16; i += 8) UpperEight(to + i, from + i);
  for (std::size_t i = 16; i < n; i += 8) UpperEight(to + i, from + i);
  Dest.clear();
  Dest.Extend(n);
}

}  // namespace chars
