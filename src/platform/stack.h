// Runs a piece of work on a stack with room enough, so deeply nested input cannot overflow it.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Calls `work` on a fresh thread whose stack reserves `bytes` (pages are only
// committed when touched) and waits for it. Falls back to the caller's thread when
// no such thread can be made. Called again on such a thread, for no more than its
// stack holds, it calls `work` at once on that thread.
void RunWithLargeStack(std::size_t bytes, const std::function<void()>& work);

// Calls `work` on the caller's thread when at least `bytes` of its stack are free,
// else as RunWithLargeStack does: small inputs then cost no thread at all.
void RunWithStack(std::size_t bytes, const std::function<void()>& work);

// The bytes of stack free below the caller on this thread, as far as the system
// guarantees them (0 when it cannot tell).
std::size_t FreeStackBytes();

// Called once, early in main: remembers the main thread, whose stack grows on demand
// up to the system's limit and whose bounds are costly to ask the system for.
void NoteMainThread();

}  // namespace platform
