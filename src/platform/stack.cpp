// Runs work on a POSIX thread with a large stack, or inline when no such thread can be made.
#include "platform/stack.h"

#include <pthread.h>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

void* RunWork(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

void RunWithLargeStack(std::size_t bytes, const std::function<void()>& work) {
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
  bool started = pthread_attr_setstacksize(&attr, size) == 0 &&
                 pthread_create(&thread, &attr, RunWork,
                                const_cast<void*>(static_cast<const void*>(&work))) == 0;
  pthread_attr_destroy(&attr);
  if (started) {
    pthread_join(thread, nullptr);
  } else {
    work();
  }
}

}  // namespace platform
