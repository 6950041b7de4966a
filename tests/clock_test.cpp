// The monotonic clock and sleeping on it, which the 70 Hz refresh stands on:
// a sleep returns only once the clock has reached the time asked for (a
// sleep that returned at once would let a program that waits for retrace run
// flat out), and the clock never goes back.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/services/ticks.h"

namespace {

TEST(Clock, SleepUntilReturnsOnlyOnceTheTimeHasCome) {
  for (const int64_t microseconds : {1, 500, 1000, 4000, 14268, 30000}) {
    const int64_t until = platform::MonotonicNanoseconds() + microseconds * 1000;
    while (!platform::SleepUntil(until)) {
    }
    EXPECT_GE(platform::MonotonicNanoseconds(), until) << microseconds << " µs";
  }
}

TEST(Clock, NeverGoesBackAndCountsInNanoseconds) {
  int64_t last = platform::MonotonicNanoseconds();
  for (int i = 0; i < 100000; ++i) {
    const int64_t now = platform::MonotonicNanoseconds();
    ASSERT_GE(now, last);
    last = now;
  }
  const int64_t start = platform::MonotonicNanoseconds();
  platform::SleepUntil(start + 20'000'000);
  // 20 ms of sleep is at least 20 million of the clock's units, and not
  // 20 million microseconds.
  const int64_t slept = platform::MonotonicNanoseconds() - start;
  EXPECT_GE(slept, 20'000'000);
  EXPECT_LT(slept, 20'000'000'000);
}

}  // namespace
