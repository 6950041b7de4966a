// The texture the renderer's golden frames and benchmarks are drawn from:
// 32 × 32-texel checks, the light ones ramping along the depth and the dark
// ones along the angle, so that both coordinates show in a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/seg_buffer.h"

namespace testing_support {

inline std::vector<uint8_t> CheckerTexture() {
  std::vector<uint8_t> texture(kSegBytes);
  for (int angle = 0; angle < 256; ++angle) {
    for (int depth = 0; depth < 256; ++depth) {
      const bool light = ((angle >> 5) ^ (depth >> 5)) & 1;
      texture[angle * 256 + depth] = uint8_t(light ? 250 - 4 * (depth & 31) : 8 + 3 * (angle & 31));
    }
  }
  return texture;
}

}  // namespace testing_support
