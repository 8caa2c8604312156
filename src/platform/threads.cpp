// Work on several threads with its results taken in order on the calling thread.
#include "platform/threads.h"

#include "platform/stack.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// State shared by the workers and the calling thread, all of it guarded by Mutex. Ready wakes the
// caller when an item is finished, Room wakes workers when the window moves or the run stops.
class TOrderedWork {
 public:
  TOrderedWork(std::size_t Items, std::size_t Ahead) : Count(Items), Window(Ahead), Done(Items, false) {}

  // The next item for a worker, or false when there is none left (or the run stopped).
  bool Claim(std::size_t& Item) {
    std::unique_lock Lock(Mutex);
    // With Window 2 and Taken 0, items 0 and 1 can be claimed; item 2 waits until MarkTaken(0)
    // raises the bound to 3.
    Room.wait(Lock, [&] { return Stopped || Next >= Count || Next < Taken + Window; });
    if (Stopped || Next >= Count) return false;
    Item = Next++;
    return true;
  }

  void Finish(std::size_t Item) {
    std::lock_guard Lock(Mutex);
    // The lock matters even for different items: vector<bool> packs neighbouring flags into shared
    // words.
    Done[Item] = true;
    Ready.notify_all();
  }

  void AwaitItem(std::size_t Item) {
    std::unique_lock Lock(Mutex);
    Ready.wait(Lock, [&] { return Done[Item]; });
  }

  void MarkTaken(std::size_t Item) {
    std::lock_guard Lock(Mutex);
    Taken = Item + 1;
    Room.notify_all();
  }

  void Stop() {
    std::lock_guard Lock(Mutex);
    Stopped = true;
    Room.notify_all();
  }

 private:
  std::mutex Mutex;
  std::condition_variable Ready, Room;
  const std::size_t Count, Window;
  std::vector<bool> Done;
  std::size_t Next = 0, Taken = 0;
  bool Stopped = false;
};

void RunOnCaller(std::size_t Count, std::size_t StackBytes, const std::function<void(std::size_t, unsigned)>& Work,
                 const std::function<bool(std::size_t)>& Take) {
  RunWithLargeStack(StackBytes, [&] {
    for (std::size_t Item = 0; Item < Count; ++Item) {
      Work(Item, 0);
      if (!Take(Item)) return;
    }
  });
}

}  // namespace

void RunInOrder(std::size_t Count, unsigned Threads, std::size_t Window, std::size_t StackBytes,
                const std::function<void(std::size_t Item, unsigned Worker)>& Work,
                const std::function<bool(std::size_t Item)>& Take) {
  // A Count of 0 gives 0 threads and so takes the path below, whose loop then does nothing.
  if (Threads > Count) Threads = static_cast<unsigned>(Count);
  if (Threads <= 1) {
    RunOnCaller(Count, StackBytes, Work, Take);
    return;
  }
  // A window of 0 would leave the first Claim waiting forever, as 0 < 0 + 0 never holds.
  TOrderedWork Order(Count, Window < 1 ? 1 : Window);
  // Declared after Order, so on return the jthread destructors join the workers before Order is
  // destroyed.
  std::vector<std::jthread> Workers;
  for (unsigned W = 0; W < Threads; ++W) {
    try {
      Workers.emplace_back([&Order, &Work, W, StackBytes] {
        RunWithLargeStack(StackBytes, [&] {
          for (std::size_t Item; Order.Claim(Item);) {
            Work(Item, W);
            Order.Finish(Item);
          }
        });
      });
    } catch (const std::system_error&) {
      break;  // the threads that started do the work
    }
  }
  if (Workers.empty()) {
    RunOnCaller(Count, StackBytes, Work, Take);
    return;
  }
  for (std::size_t Item = 0; Item < Count; ++Item) {
    Order.AwaitItem(Item);
    // Moved on before Take, so item Item + Window may already be in work while Take(Item) runs.
    Order.MarkTaken(Item);
    if (!Take(Item)) {
      Order.Stop();
      return;  // the workers finish the items they hold and end
    }
  }
}

unsigned ProcessorCount() {
  const unsigned N = std::thread::hardware_concurrency();
  // The library returns 0 when the number is not known.
  return N == 0 ? 1 : N;
}

}  // namespace platform
