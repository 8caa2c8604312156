// Work on several threads with its results taken in order on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Calls Work(Item, Worker) for every Item from 0 to Count - 1 on up to Threads threads
// (Worker from 0 to Threads - 1: each worker's calls come one after another), and
// Take(Item) on the calling thread, in the order of the items, as soon as the work of
// that item and of all before it is done. Workers run at most Window items ahead of
// Take. When Take returns false, no further work starts and no further Take is made.
// Each worker runs on a stack of StackBytes (RunWithLargeStack), so work that asks for
// no more stack than that runs on the worker itself. With one thread, or when no
// thread can be started, everything runs on one such stack, Take included.
void RunInOrder(std::size_t Count, unsigned Threads, std::size_t Window, std::size_t StackBytes,
                const std::function<void(std::size_t Item, unsigned Worker)>& Work,
                const std::function<bool(std::size_t Item)>& Take);

// The number of processors, at least 1.
unsigned ProcessorCount();

}  // namespace platform
