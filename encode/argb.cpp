#include "encode/argb.h"

namespace encode {

ColourLookup BuildColourLookup(const ColourTable& colours) {
  ColourLookup lookup;
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = colours[i];
    lookup[i] = 0xFF000000u | uint32_t(Expand6(c.r)) << 16 | uint32_t(Expand6(c.g)) << 8 |
                uint32_t(Expand6(c.b));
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
