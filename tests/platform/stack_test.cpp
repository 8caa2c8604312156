// Large-stack runner: the work runs once, finishes before the call returns, and may nest deeply.
#include "platform/stack.h"

#include <gtest/gtest.h>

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
