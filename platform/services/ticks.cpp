#include "platform/services/ticks.h"

#include "timing/uint128.h"

namespace platform {
namespace {
int64_t g_zero = 0;  // monotonic nanoseconds at the zero point
}

int64_t TicksIn(int64_t nanoseconds) {
  if (nanoseconds <= 0) return 0;
  // ticks = ns × 1193182 / (65536 × 10^9), the product in 128 bits so that
  // no run is too long.
  return int64_t(
      timing::MultiplyDivide(uint64_t(nanoseconds), kTickNumerator, kTickDenominator * 1'000'000'000u));
}

void SetTickZero() { g_zero = MonotonicNanoseconds(); }

int32_t ElapsedTicks() { return int32_t(TicksIn(MonotonicNanoseconds() - g_zero)); }

}  // namespace platform
