// TTextStore: the whole input text in memory, in 1024-byte blocks taken on demand.
#include "store/text_store.h"

#include <new>

#include "platform/memory.h"

void TTextStore::Init() {
  for (auto& block : Blocks) block = nullptr;
  Size = 0;
}

void TTextStore::Done() {
  for (auto& block : Blocks) {
    delete[] block;
    block = nullptr;
  }
  // No blocks, no characters: CharAt must not reach a freed block afterwards.
  Size = 0;
}

void TTextStore::Append(char Ch) {
  const std::int32_t block = Size >> 10;
  const std::int32_t position = Size & (BlockSize - 1);
  if (block >= BlockCount) {
    Error(101);
    return;
  }
  if (Blocks[block] == nullptr) {
    if (platform::FreeMemory() < BlockSize) {
      Error(101);
      return;
    }
    Blocks[block] = new (std::nothrow) std::uint8_t[BlockSize];
    if (Blocks[block] == nullptr) {
      Error(101);
      return;
    }
  }
  Blocks[block][position] = static_cast<std::uint8_t>(Ch);
  ++Size;
}

char TTextStore::CharBeyond(std::int32_t Index) {
  // One place past the end is the reader's legal look-ahead.
  if (Index != Size) Error(102);
  return 0;
}
