// The extra words of Object Pascal files: their spelling and what the dispatcher does with them, apart from the classic dictionary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tables/word_kinds.h"
#include "tables/word_index.h"

namespace object_pascal {

struct TWord {
  std::string_view Upper;     // the word in capital letters, the look-up key
  std::string_view Spelling;  // the dictionary's spelling
  TWordKind Kind;
  // A directive or other word Object Pascal also allows as a name: its kind and its
  // spelling hold only where the reading finds it used as that word.
  bool Contextual;
};

// The entry of a word already in upper case, or null.
const TWord* Find(std::string_view Upper);

// The same for a word of 1 to word_index::KeyChars characters by its key (as
// word_index::ReadKey makes it from the word in any case): one probe.
const TWord* FindKey(word_index::TKey Key, std::size_t Length);

// The words number fewer than MaxWords; NumberOf tells each its own below it.
inline constexpr std::size_t MaxWords = 256;
std::size_t NumberOf(const TWord& Word);

}  // namespace object_pascal
