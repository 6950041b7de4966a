// The monotonic clock and sleeping on it, on POSIX systems.
#include <cerrno>
#include <ctime>

#include "platform/services/ticks.h"

namespace platform {

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool SleepUntil(int64_t until) {
  const timespec when{time_t(until / 1'000'000'000), long(until % 1'000'000'000)};
  return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) != EINTR;
}

}  // namespace platform
