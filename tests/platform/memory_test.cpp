// Free-memory query (the large figure, and the replacement tests use to reach the low-memory branch) and zero-filled blocks.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FreeMemoryTest, ReportsALargeFigureUnlessReplaced) {
  const std::int64_t real = platform::FreeMemory();
  EXPECT_GE(real, std::int64_t{64} << 20);  // far above the store's whole capacity

  platform::SetFreeMemoryForTesting(1023);
  EXPECT_EQ(platform::FreeMemory(), 1023);
  platform::SetFreeMemoryForTesting(0);
  EXPECT_EQ(platform::FreeMemory(), 0);
  platform::SetFreeMemoryForTesting(-1);
  EXPECT_EQ(platform::FreeMemory(), real);
}

// Blocks on both sides of the size from which they are mappings: zero-filled, writable
// to their last byte, taken back by the path that gave them (the sanitizer build sees
// a mapping handed to free or a heap block unmapped).
TEST(ZeroedBlockTest, EverySizeComesZeroFilledAndGoesBack) {
  for (std::size_t Bytes : {std::size_t{0}, std::size_t{1}, std::size_t{16 * 1024 - 1}, std::size_t{16 * 1024},
                            std::size_t{32767}, std::size_t{1} << 20}) {
    SCOPED_TRACE(Bytes);
    std::uint8_t* Block = platform::AllocateZeroed(Bytes);
    ASSERT_NE(Block, nullptr);
    std::size_t NonZero = 0;
    for (std::size_t I = 0; I < Bytes; ++I) NonZero += Block[I] != 0;
    EXPECT_EQ(NonZero, 0u);
    if (Bytes > 0) std::memset(Block, 0xA5, Bytes);
    platform::FreeZeroed(Block, Bytes);
  }
  platform::FreeZeroed(nullptr, 32767);  // as after a refused allocation
}

}  // namespace
