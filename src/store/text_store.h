// TTextStore: the whole input text in memory, in 1024-byte blocks taken on demand from one zero-filled region.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/mapped_text.h"

class TTextStream;

class TTextStore {
 public:
  static constexpr int BlockSize = 1024;
  static constexpr int BlockCount = 512;
  static constexpr std::int32_t Capacity = BlockSize * BlockCount;  // 524,288

  TTextStore() { Init(); }
  virtual ~TTextStore();
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;

  void Init();
  // Gives up every block (the region is kept for the next text and freed with the
  // store); safe to call twice.
  void Done();

  // Slot 0: reports code 101 (store full) and 102 (read beyond the end).
  virtual void Error(std::uint8_t Code) = 0;

  void Append(char Ch);
  // Appends bytes as that many Append calls would; returns how many were stored
  // (fewer after a code 101).
  std::int32_t AppendSpan(const std::uint8_t* Bytes, std::int32_t Count);
  // Into an empty store: the whole text of Source in place, nothing copied, when it
  // fits, with what Append would have stored and reported (nothing: a text within the
  // capacity, with memory free for a block, meets no error). False when it cannot be
  // had so; Source is then untouched and is read as usual. Nothing is appended after.
  bool TakeInPlace(TTextStream& Source);

  // The character at Index; 0 at Size without a report; 0 and code 102 beyond it.
  // The unsigned comparison also sends a negative index the slow way, away from the blocks.
  char CharAt(std::int32_t Index);

  std::int32_t Size = 0;
  std::uint8_t* Blocks[BlockCount] = {};

  // Block k lies at Text() + k * BlockSize, so the text is one run of bytes, and
  // the bytes from Size to the end of the region (the capacity plus TailSize) read
  // as 0: the reader scans with a pointer and stops at the first 0 byte.
  static constexpr std::int32_t TailSize = 64;
  const std::uint8_t* Text() const { return TextStart; }

 private:
  // Reserved when the first block is taken; the system backs it with memory page
  // by page as the blocks fill, so an unused block costs nothing.
  std::uint8_t* Region = nullptr;
  // The region of the text before, kept for the next one (the quiet modes format file
  // after file in one store): its first SpareUsed bytes held that text and are cleared
  // when it is taken again, the rest is still zero. A new calloc of a region used before
  // clears all of its 524,352 bytes, more than a small file's whole formatting costs.
  std::uint8_t* Spare = nullptr;
  std::int32_t SpareUsed = 0;
  // Or the text in place, which the blocks then point into (read only).
  std::unique_ptr<platform::TMappedText> Mapped;
  static const std::uint8_t EmptyText[TailSize];
  // Region, or EmptyText while there is none: the reader asks for it at every step.
  const std::uint8_t* TextStart = EmptyText;
  // Blocks[0] to Blocks[TakenBlocks - 1] are taken, all others are null.
  std::int32_t TakenBlocks = 0;
  void ClearTakenBlocks();
};
