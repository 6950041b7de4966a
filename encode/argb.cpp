#include "encode/argb.h"

#include <cstring>

namespace encode {

ColourLookup BuildColourLookup(const ColourTable& colours, PixelLayout layout) {
  ColourLookup lookup;
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = colours[i];
    const uint8_t r = Expand6(c.r), g = Expand6(c.g), b = Expand6(c.b);
    if (layout == PixelLayout::kArgb8888) {
      lookup[i] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    } else {
      const uint8_t bytes[4] = {r, g, b, 0xFF};
      std::memcpy(&lookup[i], bytes, sizeof bytes);
    }
  }
  return lookup;
}

void ConvertFrame(const uint8_t* indices, const ColourLookup& lookup, void* pixels, int pitch) {
  auto* row = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < kFrameHeight; ++y, row += pitch, indices += kFrameWidth) {
    auto* out = reinterpret_cast<uint32_t*>(row);
    for (int x = 0; x < kFrameWidth; ++x) out[x] = lookup[indices[x]];
  }
}

}  // namespace encode
