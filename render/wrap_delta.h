// WrapDelta: how far one 8-bit texture coordinate lies from another on the
// 256-step circle, as a per-pixel step in 8.8 fixed point across a block.
#pragma once

#include <cstdint>

namespace render {

// Only the low bytes of `from` and `to` count. The wrapped difference d in
// -127..128 (half a turn is always +128) spread over a block kWidth (8 or 4)
// pixels wide: d × 256 / kWidth, that is d / kWidth texels per pixel in 8.8.
template <int kWidth>
constexpr int16_t WrapStep(uint16_t from, uint16_t to) {
  static_assert(kWidth == 8 || kWidth == 4);
  int x = int(to & 0xFF) - int(from & 0xFF);
  if (x >= 128) x -= 256;
  if (x <= -128) x += 256;
  return int16_t(x * (256 / kWidth));
}

// The step for a 4-pixel block: 64 × d.
constexpr int16_t WrapDelta(uint16_t from, uint16_t to) { return WrapStep<4>(from, to); }

}  // namespace render
