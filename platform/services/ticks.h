// The tick counter: whole ticks at 1193182 / 65536 per second (about 18.2065,
// the PC timer's rate) from a monotonic clock.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint64_t kTickNumerator = 1193182;   // timer input clock, Hz
inline constexpr uint64_t kTickDenominator = 65536;   // timer divisor

// Whole ticks in `nanoseconds` of elapsed time.
int64_t TicksIn(int64_t nanoseconds);

// Sets the zero point: from here on ElapsedTicks() counts from 0.
void SetTickZero();
// Whole ticks since the zero point.
int32_t ElapsedTicks();

// Nanoseconds on the monotonic clock.
int64_t MonotonicNanoseconds();

// Sleeps until the monotonic clock reads `until` nanoseconds; false when a
// signal came first.
bool SleepUntil(int64_t until);

}  // namespace platform
