// Free-memory query of the heap: a large fixed figure, replaceable by tests.
#include "platform/memory.h"

#include <atomic>

namespace platform {

namespace {

// The heap here grows on demand; the figure only has to clear every threshold the program tests.
constexpr std::int64_t kReportedFreeMemory = std::int64_t{1} << 30;

std::atomic<std::int64_t> test_figure{-1};

}  // namespace

std::int64_t FreeMemory() {
  std::int64_t figure = test_figure.load(std::memory_order_relaxed);
  return figure >= 0 ? figure : kReportedFreeMemory;
}

void SetFreeMemoryForTesting(std::int64_t bytes) {
  test_figure.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed);
}

}  // namespace platform
