// A texture as the tunnel programs use it: 256 × 256 colour indices (row y is
// the angle around the tunnel, column x the depth along it; texel (x, y) at
// y × 256 + x) and the 32 base colours of palette entries 0 to 31, in the
// display's 6-bit components. Entries 32 to 255 are not free: the programs
// replace them with darker copies of the base colours, so index
// level × 32 + base shows base colour `base` at brightness level `level`.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/palette.h"

namespace texture {

inline constexpr int kSide = 256;              // texels per row and per column
inline constexpr int kTexels = kSide * kSide;  // 65536
inline constexpr int kBaseColours = 32;
inline constexpr int kLevels = 8;  // level 0 is the base colour itself

using BaseColours = std::array<PaletteEntry, kBaseColours>;  // components 0..63

struct Texture {
  BaseColours bases{};
  std::vector<uint8_t> texels = std::vector<uint8_t>(kTexels);  // level × 32 + base
};

constexpr uint8_t TexelIndex(int level, int base) { return uint8_t(level * kBaseColours + base); }

}  // namespace texture
