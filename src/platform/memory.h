// Free-memory query of the heap; tests may replace the figure to reach the low-memory branch.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Total free heap memory in bytes, as the text store asks for it before each block.
std::int64_t FreeMemory();

// A zero-filled block (nullptr when refused) whose pages cost nothing until touched:
// a large one is a mapping of its own, since a heap block would have to be cleared
// page by page. FreeZeroed takes the same size back.
std::uint8_t* AllocateZeroed(std::size_t Bytes);
void FreeZeroed(std::uint8_t* Block, std::size_t Bytes);

// Makes FreeMemory report `bytes` until reset; a negative value restores the real figure.
void SetFreeMemoryForTesting(std::int64_t bytes);

}  // namespace platform
