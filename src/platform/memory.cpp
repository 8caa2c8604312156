// Free-memory query of the heap (a large fixed figure, replaceable by tests) and zero-filled blocks.
#include "platform/memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>

namespace platform {

namespace {

// The heap here grows on demand; the figure only has to clear every threshold the program tests.
constexpr std::int64_t kReportedFreeMemory = std::int64_t{1} << 30;

std::atomic<std::int64_t> test_figure{-1};

// From this size on a mapping costs less than clearing: its two calls against a page
// fault (about 1.5 us in a virtual machine) for every page a heap block would touch.
constexpr std::size_t kMappedFrom = 16 * 1024;

}  // namespace

std::int64_t FreeMemory() {
  std::int64_t figure = test_figure.load(std::memory_order_relaxed);
  return figure >= 0 ? figure : kReportedFreeMemory;
}

std::uint8_t* AllocateZeroed(std::size_t Bytes) {
  if (Bytes < kMappedFrom) return static_cast<std::uint8_t*>(std::calloc(Bytes == 0 ? 1 : Bytes, 1));
  void* Block = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return Block == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(Block);
}

void FreeZeroed(std::uint8_t* Block, std::size_t Bytes) {
  if (Block == nullptr) return;
  if (Bytes < kMappedFrom)
    std::free(Block);
  else
    ::munmap(Block, Bytes);
}

void SetFreeMemoryForTesting(std::int64_t bytes) {
  test_figure.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed);
}

}  // namespace platform
