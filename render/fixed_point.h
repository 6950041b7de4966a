// Wrapping fixed-point helpers shared by the tracer and the block
// interpolators. Texture coordinates are 8.8 values (integer byte high,
// fraction byte low) that wrap modulo 65536, so a coordinate runs round the
// texture's repeat; differences are read as signed 16-bit values so that
// interpolation goes the short way round.
#pragma once

#include <cstdint>

namespace render {

// The low 16 bits of v rounded to the nearest integer, ties to even: the exact
// rounded value reduced modulo 65536, defined for every finite v however
// large. NaN and ±infinity give 0.
uint16_t RoundToLow16(double v);

// The low 8 bits of v rounded as RoundToLow16 rounds it.
inline uint8_t RoundToLow8(double v) { return uint8_t(RoundToLow16(v)); }

// The signed 1/kWidth of the wrapped difference q − p, kWidth being a
// block's width (8 or 4 pixels), rounded towards minus infinity, as a
// 16-bit pattern ready to be added modulo 65536: the step that crosses the
// difference in kWidth pixels.
template <int kWidth>
constexpr uint16_t StepOver(uint16_t p, uint16_t q) {
  static_assert(kWidth == 8 || kWidth == 4);
  return uint16_t(int16_t(uint16_t(q - p)) >> (kWidth == 8 ? 3 : 2));
}

// The signed eighth (7 gives 0, −1 gives −1, −9 gives −2).
constexpr uint16_t Eighth(uint16_t p, uint16_t q) { return StepOver<8>(p, q); }

// A PackedCoord holds an angle quantity in its high 16 bits and a depth
// quantity in its low 16 bits.
constexpr uint32_t Pack(uint16_t angle, uint16_t depth) { return uint32_t(angle) << 16 | depth; }
constexpr uint16_t AngleHalf(uint32_t packed) { return uint16_t(packed >> 16); }
constexpr uint16_t DepthHalf(uint32_t packed) { return uint16_t(packed); }

// The two 16-bit halves of a 32-bit word exchanged.
constexpr uint32_t SwapHalves(uint32_t v) { return v << 16 | v >> 16; }

// Each 16-bit half of v, read as signed, divided by kWidth (8 or 4) on its
// own as StepOver divides; no bit passes from one half into the other.
template <int kWidth>
constexpr uint32_t StepOverHalves(uint32_t v) {
  return Pack(StepOver<kWidth>(0, AngleHalf(v)), StepOver<kWidth>(0, DepthHalf(v)));
}

// Each half shifted right arithmetically by 3.
constexpr uint32_t EighthOfHalves(uint32_t v) { return StepOverHalves<8>(v); }

}  // namespace render
