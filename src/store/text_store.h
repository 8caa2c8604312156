// TTextStore: the whole input text in memory, in 1024-byte blocks taken on demand.
#pragma once

#include <cstdint>

class TTextStore {
 public:
  static constexpr int BlockSize = 1024;
  static constexpr int BlockCount = 512;
  static constexpr std::int32_t Capacity = BlockSize * BlockCount;  // 524,288

  TTextStore() { Init(); }
  virtual ~TTextStore() { TTextStore::Done(); }
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;

  void Init();
  // Frees every block; safe to call twice.
  void Done();

  // Slot 0: reports code 101 (store full) and 102 (read beyond the end).
  virtual void Error(std::uint8_t Code) = 0;

  void Append(char Ch);
  // Appends bytes as that many Append calls would; returns how many were stored
  // (fewer after a code 101).
  std::int32_t AppendSpan(const std::uint8_t* Bytes, std::int32_t Count);

  // The character at Index; 0 at Size without a report; 0 and code 102 beyond it.
  // The unsigned comparison also sends a negative index the slow way, away from the blocks.
  char CharAt(std::int32_t Index);

  std::int32_t Size = 0;
  std::uint8_t* Blocks[BlockCount] = {};

};
