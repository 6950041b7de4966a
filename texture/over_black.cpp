/*
 * Blends RGBA pixels with black inside their own buffer, then cuts it to three bytes a pixel.
 */
#include "texture/over_black.h"

#include <cstddef>

namespace texture {

void LayOverBlack(std::vector<uint8_t>* pixels) {
  std::vector<uint8_t>& p = *pixels;
  const size_t count = p.size() / 4;
  // Ascending order matters: writes at 3i never overtake reads at 4i. Sample 200 with alpha 128
  // becomes 25727 / 255 = 100.
  for (size_t i = 0; i < count; ++i) {
    const unsigned alpha = p[4 * i + 3];
    for (int c = 0; c < 3; ++c) p[3 * i + c] = uint8_t((p[4 * i + c] * alpha + 127) / 255);
  }
  p.resize(count * 3);
}

}  // namespace texture
