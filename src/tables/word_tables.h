// TWordTable and the two built-in dictionaries: keywords of the language and assembler words.
#pragma once

#include <cstdint>

// A word count and 580 slots of a length byte and 25 character bytes, sorted by
// upper-case form. Items alone take 15,080 bytes, the size of an engine buffer.
struct TWordTable {
  static constexpr int SlotCount = 580;
  static constexpr int SlotSize = 26;
  static constexpr int ItemsSize = SlotCount * SlotSize;  // 15,080

  std::int16_t Count;
  std::uint8_t Items[ItemsSize];
};

extern const TWordTable KeywordTable;   // 575 words
extern const TWordTable MnemonicTable;  // 220 words

// Copies a table's 15,080 bytes of slots into an engine buffer and hands back its count.
void CopyWordTable(const TWordTable& Table, std::uint8_t* Buffer, std::int16_t& Count);
