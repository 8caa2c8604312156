// The extra words of Object Pascal files: their spelling and what the dispatcher does with them, apart from the classic dictionary.
#pragma once

#include <cstdint>
#include <string_view>

#include "tables/word_kinds.h"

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

}  // namespace object_pascal
