// Large-stack runner: the work runs once, finishes before the call returns, and may nest deeply.
#include "platform/stack.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <thread>

namespace {

// Each level keeps a kilobyte live across the call, so the recursion cannot become a loop.
int Nest(int depth) {
  volatile char frame[1024];
  std::memset(const_cast<char*>(frame), depth & 0x7F, sizeof frame);
  if (depth == 0) return 0;
  return Nest(depth - 1) + (frame[depth % sizeof frame] == (depth & 0x7F) ? 1 : 0);
}

TEST(RunWithLargeStackTest, NestsFarBeyondTheDefaultStack) {
  // About 50 MB of frames (more with sanitizer red zones): the 8 MB default would overflow.
  constexpr int kDepth = 50000;
  int result = -1;
  platform::RunWithLargeStack(std::size_t{512} << 20, [&] { result = Nest(kDepth); });
  EXPECT_EQ(result, kDepth);
}

TEST(RunWithLargeStackTest, RunsTheWorkOnceEvenForATinyRequest) {
  int runs = 0;
  platform::RunWithLargeStack(0, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

// A small request runs on the caller's thread, a request beyond its free stack on another
// thread that can really hold it.
TEST(RunWithStackTest, StaysOnTheCallersThreadOnlyWhenItsStackHasRoom) {
  const std::size_t free = platform::FreeStackBytes();
  ASSERT_GT(free, std::size_t{64} << 10);
  std::thread::id ran;
  platform::RunWithStack(std::size_t{16} << 10, [&] { ran = std::this_thread::get_id(); });
  EXPECT_EQ(ran, std::this_thread::get_id());

  int result = -1;
  platform::RunWithStack(free + (std::size_t{256} << 20), [&] {
    ran = std::this_thread::get_id();
    result = Nest(50000);
  });
  EXPECT_NE(ran, std::this_thread::get_id());
  EXPECT_EQ(result, 50000);
}

// On a thread of known size the free figure lies within that size and is nearly all
// of it at the thread's start; the main thread, once noted, reports a figure below its
// limit as well.
TEST(RunWithStackTest, FreeStackBytesStaysWithinTheThreadsStack) {
  constexpr std::size_t kSize = std::size_t{4} << 20;
  std::size_t free = 0;
  platform::RunWithLargeStack(kSize, [&] { free = platform::FreeStackBytes(); });
  EXPECT_LT(free, kSize);
  EXPECT_GT(free, kSize / 2);

  // The work can use what the figure promises.
  int result = -1;
  platform::RunWithLargeStack(kSize, [&] {
    const std::size_t promised = platform::FreeStackBytes();
    result = Nest(static_cast<int>(promised / 2048));
  });
  EXPECT_GT(result, 0);
}

TEST(RunWithStackTest, TheNotedMainThreadStaysBelowItsLimit) {
  platform::NoteMainThread();
  const std::size_t free = platform::FreeStackBytes();
  EXPECT_GT(free, std::size_t{0});
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  if (limit.rlim_cur != RLIM_INFINITY) {
    EXPECT_LT(free, limit.rlim_cur);
  }
  // A quarter of what is promised, in 1 KiB frames (sanitizer frames are larger).
  EXPECT_EQ(Nest(static_cast<int>(free / 4096)), static_cast<int>(free / 4096));
}

}  // namespace

namespace {

TEST(RunWithLargeStackTest, ANestedRequestTheStackHoldsRunsOnTheSameThread) {
  std::thread::id outer, inner, beyond;
  int depth = -1;
  platform::RunWithLargeStack(std::size_t{256} << 20, [&] {
    outer = std::this_thread::get_id();
    platform::RunWithLargeStack(std::size_t{128} << 20, [&] {
      inner = std::this_thread::get_id();
      depth = Nest(50000);  // the outer stack's room, used from the nested call
    });
    platform::RunWithLargeStack(std::size_t{512} << 20, [&] { beyond = std::this_thread::get_id(); });
  });
  EXPECT_EQ(inner, outer);
  EXPECT_EQ(depth, 50000);
  EXPECT_NE(beyond, outer);  // more than the stack holds: a thread of its own
}

}  // namespace
