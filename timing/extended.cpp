#include "timing/extended.h"

#include <cmath>
#include <utility>

#include "timing/uint128.h"

namespace timing {
namespace {

using u128 = timing::Uint128;
using timing::BitLength;

// Shifts `value` right by `shift` bits (0 < shift < 128), rounding to
// nearest with ties to even; `sticky` says nonzero bits were already lost below.
u128 ShiftRoundEven(u128 value, int shift, bool sticky) {
  const u128 dropped = value & ((u128(1) << shift) - 1);
  const u128 half = u128(1) << (shift - 1);
  u128 kept = value >> shift;
  if (dropped > half || (dropped == half && (sticky || (kept.low & 1)))) kept = kept + 1;
  return kept;
}

// Rounds `value` × 2^exponent to a 64-bit significand.
Extended Normalise(u128 value, int exponent, bool sticky) {
  if (value == 0) return Extended{};
  const int excess = BitLength(value) - 64;
  if (excess > 0) {
    value = ShiftRoundEven(value, excess, sticky);
    exponent += excess;
    if (BitLength(value) > 64) {  // rounded up to the next power of two
      value >>= 1;
      ++exponent;
    }
  } else {
    value <<= -excess;
    exponent += excess;
  }
  return Extended{value.low, exponent};
}

}  // namespace

Extended Extended::FromDouble(double value) {
  if (value == 0) return Extended{};
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // in [0.5, 1)
  return Extended{uint64_t(std::ldexp(fraction, 53)) << 11, exponent - 64};
}

Extended Extended::FromInteger(uint64_t value) { return Normalise(value, 0, false); }

double Extended::ToDouble() const {
  if (significand == 0) return 0;
  u128 kept = ShiftRoundEven(significand, 11, false);  // 53 bits, or 2^53 after a carry
  return std::ldexp(double(kept.low), exponent + 11);
}

double Extended::ToReal48() const {
  if (significand == 0) return 0;
  u128 kept = (u128(significand) + (uint64_t(1) << 23)) >> 24;  // halves away from zero
  int shift = exponent + 24;
  if ((kept >> 40) != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++shift;
  }
  // The 48-bit real's biased exponent is shift + 39 + 129; 0 stands for zero.
  if (shift + 39 + 129 < 1) return 0;
  return std::ldexp(double(kept.low), shift);
}

Extended Add(Extended a, Extended b) {
  if (a.significand == 0) return b;
  if (b.significand == 0) return a;
  if (a.exponent < b.exponent) std::swap(a, b);
  // Both aligned to a.exponent − 62, so that the sum fits 128 bits.
  const int distance = a.exponent - b.exponent;
  const u128 wideA = u128(a.significand) << 62;
  u128 wideB = u128(b.significand) << 62;
  bool sticky = false;
  if (distance >= 127) {
    sticky = true;
    wideB = 0;
  } else if (distance > 0) {
    sticky = (wideB & ((u128(1) << distance) - 1)) != 0;
    wideB >>= distance;
  }
  return Normalise(wideA + wideB, a.exponent - 62, sticky);
}

Extended Divide(Extended a, Extended b) {
  if (a.significand == 0) return Extended{};
  const auto [quotient, remainder] =
      timing::DivideWithRemainder(u128(a.significand, 0), b.significand);
  const int exponent = a.exponent - b.exponent - 64;
  if (BitLength(quotient) > 64) return Normalise(quotient, exponent, remainder != 0);
  // A 64-bit quotient: the remainder alone decides the rounding.
  const u128 twice = u128(remainder) << 1;
  uint64_t kept = quotient.low;
  if (twice > b.significand || (twice == b.significand && (kept & 1))) {
    if (++kept == 0) return Extended{uint64_t(1) << 63, exponent + 1};
  }
  return Extended{kept, exponent};
}

}  // namespace timing
