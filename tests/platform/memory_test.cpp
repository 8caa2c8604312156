// Free-memory query: the large figure, and the replacement tests use to reach the low-memory branch.
#include "platform/memory.h"

#include <gtest/gtest.h>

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

}  // namespace
