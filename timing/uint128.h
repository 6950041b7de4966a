// Uint128: an unsigned 128-bit integer made of two 64-bit halves, for exact
// products and quotients on targets whose compilers have no 128-bit integer
// type (32-bit x86 and Arm, WebAssembly). Every operation is exact, or wraps
// modulo 2^128 as unsigned arithmetic does.
#pragma once

#include <bit>
#include <cstdint>

namespace timing {

struct Uint128 {
  uint64_t high = 0;
  uint64_t low = 0;

  constexpr Uint128() = default;
  constexpr Uint128(uint64_t value) : low(value) {}  // implicit: widening, as a built-in integer's
  constexpr Uint128(uint64_t h, uint64_t l) : high(h), low(l) {}

  friend constexpr bool operator==(Uint128, Uint128) = default;
  friend constexpr bool operator<(Uint128 a, Uint128 b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
  friend constexpr bool operator>(Uint128 a, Uint128 b) { return b < a; }
  friend constexpr bool operator<=(Uint128 a, Uint128 b) { return !(b < a); }
  friend constexpr bool operator>=(Uint128 a, Uint128 b) { return !(a < b); }

  friend constexpr Uint128 operator+(Uint128 a, Uint128 b) {
    const uint64_t low = a.low + b.low;
    return Uint128{a.high + b.high + (low < a.low), low};
  }
  friend constexpr Uint128 operator-(Uint128 a, Uint128 b) {
    return Uint128{a.high - b.high - (a.low < b.low), a.low - b.low};
  }
  friend constexpr Uint128 operator&(Uint128 a, Uint128 b) {
    return Uint128{a.high & b.high, a.low & b.low};
  }
  // Shifts by 0 to 127 bits.
  friend constexpr Uint128 operator<<(Uint128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return Uint128{a.low << (shift - 64), 0};
    return Uint128{a.high << shift | a.low >> (64 - shift), a.low << shift};
  }
  friend constexpr Uint128 operator>>(Uint128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return Uint128{0, a.high >> (shift - 64)};
    return Uint128{a.high >> shift, a.low >> shift | a.high << (64 - shift)};
  }
  constexpr Uint128& operator<<=(int shift) { return *this = *this << shift; }
  constexpr Uint128& operator>>=(int shift) { return *this = *this >> shift; }
};

// The number of bits up to the highest set one: 0 for 0, 128 for 2^127.
constexpr int BitLength(Uint128 value) {
  return value.high ? 128 - std::countl_zero(value.high) : 64 - std::countl_zero(value.low);
}

// a × b, exactly: four products of 32-bit halves.
constexpr Uint128 Product(uint64_t a, uint64_t b) {
  const uint64_t aLow = uint32_t(a), aHigh = a >> 32;
  const uint64_t bLow = uint32_t(b), bHigh = b >> 32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t highHigh = aHigh * bHigh;
  // The middle column: at most 3 × (2^32 − 1), no overflow.
  const uint64_t middle = (lowLow >> 32) + uint32_t(lowHigh) + uint32_t(highLow);
  return Uint128{highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
                 middle << 32 | uint32_t(lowLow)};
}

struct QuotientRemainder {
  Uint128 quotient;
  uint64_t remainder;
};

// n = quotient × d + remainder with remainder < d, for d ≠ 0: the high half
// by the processor's division, the low half one bit at a time.
constexpr QuotientRemainder DivideWithRemainder(Uint128 n, uint64_t d) {
  const uint64_t quotientHigh = n.high / d;
  uint64_t remainder = n.high % d;
  uint64_t quotientLow = 0;
  for (int bit = 63; bit >= 0; --bit) {
    // remainder < d before the shift, so remainder × 2 + 1 < 2^65: a bit
    // carried out of the top means the value is certainly ≥ d.
    const bool carry = remainder >> 63;
    remainder = remainder << 1 | (n.low >> bit & 1);
    quotientLow <<= 1;
    if (carry || remainder >= d) {
      remainder -= d;  // modulo 2^64: the true difference is below d
      quotientLow |= 1;
    }
  }
  return {Uint128{quotientHigh, quotientLow}, remainder};
}

// ⌊a × b / d⌋ for d ≠ 0 where the quotient fits 64 bits.
constexpr uint64_t MultiplyDivide(uint64_t a, uint64_t b, uint64_t d) {
  return DivideWithRemainder(Product(a, b), d).quotient.low;
}

}  // namespace timing
