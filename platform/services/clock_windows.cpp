// The monotonic clock and sleeping on it, on Windows: the performance
// counter, and a high-resolution waitable timer (plain Sleep, and a timer
// without the high-resolution flag, round up to the system's 15.6 ms tick,
// which would lose a 70 Hz refresh).
#include <windows.h>

#include "platform/services/ticks.h"
#include "timing/uint128.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {
namespace {

uint64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);  // never fails on XP or later
  return uint64_t(frequency.QuadPart);
}

// One timer for the thread that sleeps; the high-resolution kind where the
// system has it (Windows 10 1803 and later, Wine), else a plain one.
HANDLE Timer() {
  thread_local HANDLE timer = [] {
    HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
    if (!made) made = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    return made;
  }();
  return timer;
}

}  // namespace

int64_t MonotonicNanoseconds() {
  static const uint64_t frequency = CounterFrequency();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return int64_t(timing::MultiplyDivide(uint64_t(now.QuadPart), 1'000'000'000, frequency));
}

// Nothing interrupts the wait (the console's control handler runs on a
// thread of its own), so it always reaches `until`.
bool SleepUntil(int64_t until) {
  for (;;) {
    const int64_t left = until - MonotonicNanoseconds();
    if (left <= 0) return true;
    LARGE_INTEGER due;
    due.QuadPart = -((left + 99) / 100);  // relative, in 100 ns units
    const HANDLE timer = Timer();
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(timer, INFINITE);
    } else {
      Sleep(DWORD(left / 1'000'000) + 1);
    }
  }
}

}  // namespace platform
