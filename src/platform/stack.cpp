// Runs work on a POSIX thread with a large stack, or inline when no such thread can be made.
#include "platform/stack.h"

#include <pthread.h>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

// The stack this thread was started with here; 0 for any other thread.
thread_local std::size_t ReservedHere = 0;

// What the caller's frames may already hold when a nested request is served inline.
constexpr std::size_t kInlineMargin = std::size_t{1} << 20;

struct Start {
  const std::function<void()>* work;
  std::size_t size;
};

void* RunWork(void* arg) {
  const Start& start = *static_cast<const Start*>(arg);
  ReservedHere = start.size;
  (*start.work)();
  return nullptr;
}

}  // namespace

void RunWithLargeStack(std::size_t bytes, const std::function<void()>& work) {
  // A thread that is already on such a stack needs no other: a worker that formats
  // file after file would otherwise map and unmap a large stack for every one.
  if (ReservedHere >= kInlineMargin && bytes <= ReservedHere - kInlineMargin) {
    work();
    return;
  }
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    work();
    return;
  }
  // Whole 64 KiB units, at least the system's minimum: some systems refuse other sizes.
  constexpr std::size_t kUnit = std::size_t{64} << 10;
  std::size_t size = std::max(bytes, static_cast<std::size_t>(PTHREAD_STACK_MIN));
  size = (size + kUnit - 1) / kUnit * kUnit;
  pthread_t thread;
  Start start{&work, size};
  bool started = pthread_attr_setstacksize(&attr, size) == 0 &&
                 pthread_create(&thread, &attr, RunWork, &start) == 0;
  pthread_attr_destroy(&attr);
  if (started) {
    pthread_join(thread, nullptr);
  } else {
    work();
  }
}

}  // namespace platform
