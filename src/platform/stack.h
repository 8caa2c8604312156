// Runs a piece of work on a thread with a large stack, so deeply nested input cannot overflow it.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Calls `work` on a fresh thread whose stack reserves `bytes` (pages are only
// committed when touched) and waits for it. Falls back to the caller's thread when
// no such thread can be made. Called again on such a thread, for no more than its
// stack holds, it calls `work` at once on that thread.
void RunWithLargeStack(std::size_t bytes, const std::function<void()>& work);

}  // namespace platform
