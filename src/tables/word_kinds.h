// TWordKind: what the dispatcher does with a word, by one hash computed when the program is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The words that open a construct or change the layout, by what the dispatcher does
// with them; every other token is Other.
enum class TWordKind : std::uint8_t {
  Other, Begin, If, Else, For, Repeat, While, Case, With, Routine, Record, Object,
  Visibility, Section, Modifier, UnitPart, Asm,
  // The words that close a construct, which its handler looks for.
  End, Until, Then, Do, Of,
  // Object Pascal files only (tables/object_pascal_words and engine/dialect give
  // them): never the kind of a word of a Turbo Pascal file.
  Try, Except, Finally, On, Class, Property, InitPart, Strict,
  // Given by the Object Pascal reading from the place of a token, not by a table:
  // a routine heading inside a record, a section inside a class or record, the
  // angle brackets of a generic type, a procedural type after ":", a routine
  // written as an operand, GENERIC before a routine heading, a visibility word or
  // method heading that ends a section inside a class.
  RecordMethod, MemberSection, AngleOpen, AngleClose, ProcedureType, AnonymousMethod, GenericRoutine, EndMemberSection
};

namespace word_kinds {

struct TKindWord {
  std::string_view Word;
  TWordKind Kind;
};

inline constexpr TKindWord Words[] = {
    {"IF", TWordKind::If},           {"FOR", TWordKind::For},
    {"VAR", TWordKind::Section},     {"FAR", TWordKind::Modifier},
    {"ASM", TWordKind::Asm},         {"ELSE", TWordKind::Else},
    {"CASE", TWordKind::Case},       {"WITH", TWordKind::With},
    {"TYPE", TWordKind::Section},    {"USES", TWordKind::Section},
    {"UNIT", TWordKind::Section},    {"NEAR", TWordKind::Modifier},
    {"BEGIN", TWordKind::Begin},     {"WHILE", TWordKind::While},
    {"CONST", TWordKind::Section},   {"LABEL", TWordKind::Section},
    {"REPEAT", TWordKind::Repeat},   {"RECORD", TWordKind::Record},
    {"OBJECT", TWordKind::Object},   {"PUBLIC", TWordKind::Visibility},
    {"PRIVATE", TWordKind::Visibility}, {"PROGRAM", TWordKind::Section},
    {"LIBRARY", TWordKind::Section}, {"VIRTUAL", TWordKind::Modifier},
    {"FORWARD", TWordKind::Modifier}, {"FUNCTION", TWordKind::Routine},
    {"EXTERNAL", TWordKind::Modifier}, {"PROCEDURE", TWordKind::Routine},
    {"ASSEMBLER", TWordKind::Modifier}, {"INTERRUPT", TWordKind::Modifier},
    {"INTERFACE", TWordKind::UnitPart}, {"DESTRUCTOR", TWordKind::Routine},
    {"CONSTRUCTOR", TWordKind::Routine}, {"IMPLEMENTATION", TWordKind::UnitPart},
    {"END", TWordKind::End},         {"UNTIL", TWordKind::Until},
    {"THEN", TWordKind::Then},       {"DO", TWordKind::Do},
    {"OF", TWordKind::Of},
};

// A perfect hash of the first two characters, the last one and the length: one
// table look-up and one comparison a token.
constexpr unsigned Buckets = 64;
constexpr std::uint32_t Multiplier = 0x5878F589u;

constexpr unsigned Bucket(char First, char Second, char Last, std::size_t Length) {
  const std::uint32_t key = static_cast<std::uint8_t>(First) |
                            static_cast<std::uint32_t>(static_cast<std::uint8_t>(Second)) << 8 |
                            static_cast<std::uint32_t>(static_cast<std::uint8_t>(Last)) << 16 |
                            static_cast<std::uint32_t>(Length & 0xFF) << 24;
  return static_cast<unsigned>((key * Multiplier) >> 26);
}

// Each bucket holds its word in a fixed array, an empty one a length of 0, so the
// test for the usual answer (no construct word) reads no pointer and takes one branch.
struct TKindSlot {
  char Text[16] = {};
  std::uint8_t Length = 0;
  TWordKind Kind = TWordKind::Other;
};

struct TKindTable {
  TKindSlot Slots[Buckets] = {};
  bool Collides = false;
};

constexpr TKindTable MakeTable() {
  TKindTable t;
  for (const TKindWord& w : Words) {
    TKindSlot& slot = t.Slots[Bucket(w.Word[0], w.Word[1], w.Word.back(), w.Word.size())];
    if (slot.Length != 0 || w.Word.size() >= sizeof slot.Text) t.Collides = true;
    for (std::size_t i = 0; i < w.Word.size() && i < sizeof slot.Text; ++i) slot.Text[i] = w.Word[i];
    slot.Length = static_cast<std::uint8_t>(w.Word.size());
    slot.Kind = w.Kind;
  }
  return t;
}

inline constexpr TKindTable Table = MakeTable();
static_assert(!Table.Collides, "two construct words share a bucket: choose another multiplier");

constexpr bool LengthsWithin(std::size_t Shortest, std::size_t Longest) {
  for (const TKindWord& w : Words) {
    if (w.Word.size() < Shortest || w.Word.size() > Longest) return false;
  }
  return true;
}

// ASCII upper case by table: one load a character.
constexpr std::array<char, 256> MakeUpper() {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  return t;
}
inline constexpr std::array<char, 256> Upper = MakeUpper();

// The lengths of the construct words: a word of any other length is settled at once.
constexpr std::size_t ShortestWord = 2;
constexpr std::size_t LongestWord = 14;
static_assert(LengthsWithin(ShortestWord, LongestWord));

}  // namespace word_kinds

// The kind of a token, in any case: its ASCII letters are compared as upper case.
constexpr TWordKind ClassifyWord(std::string_view W) {
  const std::size_t n = W.size();
  if (n - word_kinds::ShortestWord > word_kinds::LongestWord - word_kinds::ShortestWord) return TWordKind::Other;
  const auto up = [](char C) { return word_kinds::Upper[static_cast<std::uint8_t>(C)]; };
  const word_kinds::TKindSlot& slot = word_kinds::Table.Slots[word_kinds::Bucket(up(W[0]), up(W[1]), up(W[n - 1]), n)];
  if (((slot.Length ^ n) | static_cast<unsigned char>(slot.Text[0] ^ up(W[0]))) != 0) return TWordKind::Other;
  for (std::size_t i = 1; i < n; ++i) {
    if (slot.Text[i] != up(W[i])) return TWordKind::Other;
  }
  return slot.Kind;
}
