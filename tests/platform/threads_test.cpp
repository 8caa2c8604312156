// Work on several threads taken in order: every item once, in order, never too far ahead, and a stop.
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Item 0 sleeps 200 µs (200 % 7 is 4) while item 4 does not sleep at all, so with several threads
// the work can end out of order, yet the take callback must still see 0, 1, 2 and so on.
TEST(RunInOrder, TakesEveryItemOnceInOrderWhateverOrderTheWorkEnds) {
  for (unsigned Threads : {1u, 2u, 7u, 64u}) {
    constexpr std::size_t Count = 200;
    std::vector<int> Done(Count, 0);
    std::vector<std::size_t> Taken;
    // Worker numbers index this vector, so it needs as many slots as the largest thread count
    // tried, 64.
    std::vector<std::thread::id> WorkerThread(64);
    std::mutex M;
    platform::RunInOrder(
        Count, Threads, 5, 0,
        [&](std::size_t Item, unsigned Worker) {
          // Later items finish sooner.
          std::this_thread::sleep_for(std::chrono::microseconds((Count - Item) % 7 * 50));
          std::lock_guard Lock(M);
          ++Done[Item];
          // A default-constructed id belongs to no running thread, so it marks a slot as
          // unclaimed; the first item a worker handles claims it.
          if (WorkerThread[Worker] == std::thread::id()) WorkerThread[Worker] = std::this_thread::get_id();
          EXPECT_EQ(WorkerThread[Worker], std::this_thread::get_id()) << "a worker number on two threads";
        },
        [&](std::size_t Item) {
          std::lock_guard Lock(M);
          EXPECT_EQ(Done[Item], 1);
          Taken.push_back(Item);
          return true;
        });
    ASSERT_EQ(Taken.size(), Count) << Threads;
    for (std::size_t I = 0; I < Count; ++I) {
      EXPECT_EQ(Taken[I], I);
      EXPECT_EQ(Done[I], 1);
    }
  }
}

TEST(RunInOrder, WorkStaysWithinTheWindowAndStopsWhenTakeSaysSo) {
  std::atomic<std::size_t> Started{0}, TakenCount{0}, Furthest{0};
  platform::RunInOrder(
      1000, 4, 3, 0,
      [&](std::size_t Item, unsigned) {
        ++Started;
        // The item being taken counts as taken: its work is done.
        EXPECT_LT(Item, TakenCount.load() + 1 + 3);
        std::size_t F = Furthest.load();
        // A failed exchange reloads F, so the loop ends once Item is stored or another thread has
        // recorded a higher one.
        while (Item > F && !Furthest.compare_exchange_weak(F, Item)) {
        }
      },
      [&](std::size_t Item) {
        TakenCount = Item + 1;
        return Item < 9;
      });
  EXPECT_EQ(TakenCount.load(), 10u);
  // Items 0 to 9 are taken, and an item must stay below TakenCount + 4, so with TakenCount at most
  // 10 the last possible start is item 13, the fourteenth.
  EXPECT_LE(Started.load(), 14u);
  EXPECT_LT(Furthest.load(), 14u);
}

TEST(RunInOrder, NothingToDo) {
  bool Called = false;
  // The assignment inside the return yields true, so a call to either callback would show in
  // Called.
  platform::RunInOrder(0, 4, 3, 0, [&](std::size_t, unsigned) { Called = true; }, [&](std::size_t) { return Called = true; });
  EXPECT_FALSE(Called);
}

}  // namespace
