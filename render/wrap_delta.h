// WrapDelta: how far one 8-bit texture coordinate lies from another on the
// 256-step circle, as a per-pixel step in 8.8 fixed point for a 4-pixel block.
#pragma once

#include <cstdint>

namespace render {

// Only the low bytes of `from` and `to` count. The result is 64 × d, d being
// the wrapped difference in -127..128 (half a turn is always +128): that is
// d / 4 texels per pixel in 8.8.
constexpr int16_t WrapDelta(uint16_t from, uint16_t to) {
  int x = int(to & 0xFF) - int(from & 0xFF);
  if (x >= 128) x -= 256;
  if (x <= -128) x += 256;
  return int16_t(x * 64);
}

}  // namespace render
