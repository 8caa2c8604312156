// Free-memory query of the heap; tests may replace the figure to reach the low-memory branch.
#pragma once

#include <cstdint>

namespace platform {

// Total free heap memory in bytes, as the text store asks for it before each block.
std::int64_t FreeMemory();

// Makes FreeMemory report `bytes` until reset; a negative value restores the real figure.
void SetFreeMemoryForTesting(std::int64_t bytes);

}  // namespace platform
