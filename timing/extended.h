// Extended: a non-negative real with a 64-bit significand, the precision in
// which the animation time is summed and the frame rate is divided.
//
// Computed in integers, so every platform gets the same bits whatever its
// `long double` is. Results are rounded to nearest, ties to even, as an
// 80-bit x87 register rounds them.
#pragma once

#include <cstdint>

namespace timing {

struct Extended {
  uint64_t significand = 0;  // 0 for zero, else its top bit is set
  int exponent = 0;          // value = significand × 2^exponent

  static Extended FromDouble(double value);  // value ≥ 0, finite
  static Extended FromInteger(uint64_t value);
  // Rounded to nearest, ties to even.
  double ToDouble() const;
  // Rounded to a 40-bit significand, halves away from zero, and 0 below the
  // smallest exponent of the 48-bit real (2^-128): the value of a 48-bit real.
  double ToReal48() const;
};

Extended Add(Extended a, Extended b);
Extended Divide(Extended a, Extended b);  // b ≠ 0

// Decimal constants rounded to 64 significant bits.
inline constexpr Extended kTimeStep{0xA3D70A3D70A3D70Aull, -69};        // 0.02
inline constexpr Extended kTicksPerSecond{0x919999999999999Aull, -59};  // 18.2

}  // namespace timing
