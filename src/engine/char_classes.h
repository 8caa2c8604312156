// The four character classes the reader and the layout rules test (codes 128 to 255 belong to none).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace chars {

enum : std::uint8_t { Ident = 1, Blank = 2, Tight = 4, Operator = 8, RunEnd = 16 };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] |= Ident;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= Ident;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= Ident;
  for (char c : {'#', '$', '@', '^', '_'}) t[static_cast<std::uint8_t>(c)] |= Ident;
  for (char c : {'\t', '\n', '\r', ' '}) t[static_cast<std::uint8_t>(c)] |= Blank;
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
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

constexpr std::array<char, 256> MakeUpper() {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  return t;
}

inline constexpr std::array<char, 256> Upper = MakeUpper();

// Dest := the upper-case form of Source, reusing Dest's storage (assigned, not
// resized: growing a string first fills it with zeros).
inline void UpperInto(std::string& Dest, const std::string& Source) {
  Dest.assign(Source);
  for (char& c : Dest) c = Upper[static_cast<std::uint8_t>(c)];
}

}  // namespace chars
