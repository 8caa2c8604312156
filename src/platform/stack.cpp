// Runs work inline when the caller's stack has room, else on a POSIX thread with a large stack.
#include "platform/stack.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>

namespace platform {

namespace {

// The stack this thread was started with here; 0 for any other thread.
thread_local std::size_t ReservedHere = 0;

// What the caller's frames may already hold when a nested request is served inline.
constexpr std::size_t kInlineMargin = std::size_t{1} << 20;

struct Start {
  const std::function<void()>* work;
  std::size_t size;
  std::exception_ptr failure;  // what the work threw, thrown again on the caller's thread
};

void* RunWork(void* arg) {
  Start& start = *static_cast<Start*>(arg);
  ReservedHere = start.size;
  // An exception must not leave the thread's function (that ends the process): the
  // caller gets it, as it would have from work run on its own stack.
  try {
    (*start.work)();
  } catch (...) {
    start.failure = std::current_exception();
  }
  return nullptr;
}

// Frames above the noted one (the start-up code, the auxiliary vector) and what the
// system keeps below the limit are left alone.
constexpr std::size_t kSlack = std::size_t{128} << 10;

// An unlimited stack still meets the next mapping somewhere: count on the usual 8 MiB.
constexpr std::size_t kUnlimitedStack = std::size_t{8} << 20;

struct MainThread {
  bool Noted = false;
  pthread_t Id{};
  std::uintptr_t Top = 0;     // an address in main's frame
  std::size_t Limit = 0;      // the stack's size limit
};
MainThread Main;

// An address in the caller's stack frame.
[[gnu::noinline]] std::uintptr_t Here() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

std::size_t FreeOnMainThread() {
  const std::uintptr_t sp = Here();
  const std::size_t used = Main.Top > sp ? Main.Top - sp : 0;
  // Arguments and environment sit above main's frame and count towards the limit;
  // the system allows them at most a quarter of it.
  const std::size_t room = Main.Limit - Main.Limit / 4;
  return room > used + kSlack ? room - used - kSlack : 0;
}

std::size_t FreeOnOtherThread() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  std::size_t guard = 0;
  const bool known = pthread_attr_getstack(&attr, &low, &size) == 0 &&
                     pthread_attr_getguardsize(&attr, &guard) == 0;
  pthread_attr_destroy(&attr);
  if (!known) return 0;
  const std::uintptr_t bottom = reinterpret_cast<std::uintptr_t>(low) + guard + kSlack;
  const std::uintptr_t sp = Here();
  return sp > bottom ? sp - bottom : 0;
}

// Whether this thread's stack, reserved here, holds bytes more beside what its frames
// may hold: RunWithStack asks it first, as RunWithLargeStack would, so that a worker of
// the quiet modes asks the system nothing for each file.
bool ReservedHolds(std::size_t bytes) { return ReservedHere >= kInlineMargin && bytes <= ReservedHere - kInlineMargin; }

}  // namespace

void NoteMainThread() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return;
  Main.Limit = limit.rlim_cur == RLIM_INFINITY ? kUnlimitedStack : static_cast<std::size_t>(limit.rlim_cur);
  Main.Id = pthread_self();
  Main.Top = Here();
  Main.Noted = true;
}

std::size_t FreeStackBytes() {
  if (Main.Noted && pthread_equal(pthread_self(), Main.Id)) return FreeOnMainThread();
  return FreeOnOtherThread();
}

void RunWithStack(std::size_t bytes, const std::function<void()>& work) {
  if (ReservedHolds(bytes) || bytes <= FreeStackBytes()) {
    work();
  } else {
    RunWithLargeStack(bytes, work);
  }
}

void RunWithLargeStack(std::size_t bytes, const std::function<void()>& work) {
  // A thread that is already on such a stack needs no other: a worker that formats
  // file after file would otherwise map and unmap a large stack for every one.
  if (ReservedHolds(bytes)) {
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
  Start start{&work, size, nullptr};
  bool started = pthread_attr_setstacksize(&attr, size) == 0 &&
                 pthread_create(&thread, &attr, RunWork, &start) == 0;
  pthread_attr_destroy(&attr);
  if (started) {
    pthread_join(thread, nullptr);
    if (start.failure) std::rethrow_exception(start.failure);
  } else {
    work();
  }
}

}  // namespace platform
