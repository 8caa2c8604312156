// TTextStore: the whole input text in memory, in 1024-byte blocks taken on demand.
#include "store/text_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "store/text_stream.h"

const std::uint8_t TTextStore::EmptyText[TailSize] = {};

// Only the blocks taken are cleared: the whole table of 512 cost a thousand
// instructions at every start and end, a tenth of a small file's formatting.
void TTextStore::Init() {
  ClearTakenBlocks();
  Mapped.reset();
  Region = nullptr;
  TextStart = EmptyText;
  Size = 0;
}

TTextStore::~TTextStore() {
  TTextStore::Done();
  std::free(Spare);
}

void TTextStore::Done() {
  ClearTakenBlocks();
  if (Region) {
    // Only the text's own bytes were ever written.
    Spare = Region;
    SpareUsed = Size;
  }
  Region = nullptr;
  Mapped.reset();
  TextStart = EmptyText;
  // No blocks, no characters: CharAt must not reach a freed block afterwards.
  Size = 0;
}

// In pieces of 128 entries: the C library clears a larger run with a repeated string
// instruction, which instruction counts (valgrind) charge once per byte.
void TTextStore::ClearTakenBlocks() {
  constexpr std::int32_t Piece = 128;
  for (std::int32_t At = 0; At < TakenBlocks; At += Piece)
    std::memset(Blocks + At, 0, static_cast<std::size_t>(std::min(Piece, TakenBlocks - At)) * sizeof Blocks[0]);
  TakenBlocks = 0;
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
    if (!Region && Spare) {
      Region = Spare;
      Spare = nullptr;
      std::memset(Region, 0, static_cast<std::size_t>(SpareUsed));
      TextStart = Region;
    }
    if (!Region) {
      // Zero-filled, so the bytes past the text read as 0 without being written.
      Region = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(Capacity) + TailSize, 1));
      if (!Region) {
        Error(101);
        return;
      }
      TextStart = Region;
    }
    Blocks[block] = Region + static_cast<std::ptrdiff_t>(block) * BlockSize;
    TakenBlocks = block + 1;  // blocks are taken in order, from the first
  }
  Blocks[block][position] = static_cast<std::uint8_t>(Ch);
  ++Size;
}

std::int32_t TTextStore::AppendSpan(const std::uint8_t* Bytes, std::int32_t Count) {
  std::int32_t stored = 0;
  while (stored < Count) {
    if ((Size & (BlockSize - 1)) == 0) {
      // A new block is due: the single-character path decides, errors included.
      const std::int32_t before = Size;
      Append(static_cast<char>(Bytes[stored]));
      if (Size == before) return stored;
      ++stored;
      continue;
    }
    const std::int32_t room = BlockSize - (Size & (BlockSize - 1));
    const std::int32_t n = std::min(room, Count - stored);
    std::memcpy(Blocks[Size >> 10] + (Size & (BlockSize - 1)), Bytes + stored, static_cast<std::size_t>(n));
    Size += n;
    stored += n;
  }
  return stored;
}

bool TTextStore::TakeInPlace(TTextStream& Source) {
  if (Size != 0 || Region || Source.FileLen > Capacity || platform::FreeMemory() < BlockSize) return false;
  Mapped = Source.MapWhole(static_cast<std::size_t>(Capacity) + TailSize);
  if (!Mapped) return false;
  TextStart = Mapped->Bytes();
  Size = Source.FileLen;
  TakenBlocks = (Size + BlockSize - 1) / BlockSize;
  for (std::int32_t K = 0; K < TakenBlocks; ++K)
    Blocks[K] = const_cast<std::uint8_t*>(TextStart) + static_cast<std::ptrdiff_t>(K) * BlockSize;
  return true;
}

char TTextStore::CharAt(std::int32_t Index) {
  if (static_cast<std::uint32_t>(Index) < static_cast<std::uint32_t>(Size)) {
    return static_cast<char>(Blocks[Index >> 10][Index & (BlockSize - 1)]);
  }
  // One place past the end is the reader's legal look-ahead.
  if (Index != Size) Error(102);
  return 0;
}
