#include "tools/texmap_design.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace texture {
namespace {

// Base colours (6-bit components), the brightest shade of each material.
enum Base : uint8_t {
  kStone0, kStone1, kStone2, kStone3, kStone4, kStone5,  // warm sandstone, varied
  kMoss0, kMoss1,                                        // green-stained stone
  kMortar,
  kSteel0, kSteel1, kSteel2, kSteel3,                    // blue-grey metal
  kBrass, kBrassLight,                                   // flanges, rivets, lamp rings
  kGlowCore, kGlowInner, kGlowOuter,                     // the light ring
  kLampCore, kLampGlow,                                  // lamps set in the stone
  kBaseCount
};
static_assert(kBaseCount <= kBaseColours);

constexpr PaletteEntry kPalette[kBaseCount] = {
    {58, 47, 33}, {61, 50, 37}, {55, 43, 30}, {60, 45, 31}, {57, 49, 38}, {52, 42, 32},
    {40, 48, 30}, {46, 50, 34},
    {38, 34, 30},
    {40, 46, 54}, {44, 49, 57}, {36, 42, 50}, {48, 52, 58},
    {60, 50, 24}, {63, 58, 38},
    {52, 63, 63}, {24, 58, 63}, {10, 40, 58},
    {63, 61, 50}, {63, 42, 14},
};

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Smooth value noise, 0..255, on a lattice of `cell` texels (a power of two
// dividing 256) that wraps at 256, so the noise repeats with the texture.
int Noise(int x, int y, int cell, uint32_t seed) {
  const int points = kSide / cell;
  const int cx = x / cell, cy = y / cell, fx = x % cell, fy = y % cell;
  auto at = [&](int i, int j) {
    return int(Hash(uint32_t((cx + i) % points), uint32_t((cy + j) % points), seed) & 255);
  };
  const int top = at(0, 0) * (cell - fx) + at(1, 0) * fx;
  const int bottom = at(0, 1) * (cell - fx) + at(1, 1) * fx;
  return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// Brightness in percent (0..100) to the nearest shade level: level i keeps
// 100 − 14i percent.
int LevelOf(int percent) { return std::clamp((100 - percent + 7) / 14, 0, kLevels - 1); }

struct Texel {
  int base;
  int percent;  // brightness before it is rounded to a level
};

// Stone courses: 16 rows (angle) by 32 columns (depth), alternate courses
// shifted by half a block.
constexpr int kCourse = 16, kBlock = 32;
constexpr int kRibStart = 192, kRibEnd = 256;  // depth columns of the metal rib

// Lamps: four around the tunnel, halfway between ribs, each in the middle of
// a block of the odd courses.
constexpr int kLampColumn = 96, kLampSpacing = 64, kLampRow = 24;
constexpr int kLampRadius = 5, kHaloRadius = 20;

// Squared distance in texels from the nearest lamp's centre.
int LampDistance2(int x, int y) {
  const int dx = x - kLampColumn;
  const int dy = (y - kLampRow + kSide + kLampSpacing / 2) % kLampSpacing - kLampSpacing / 2;
  return dx * dx + dy * dy;
}

Texel Stone(int x, int y) {
  const int course = y / kCourse;
  const int shifted = x + (course % 2) * (kBlock / 2);
  const int block = shifted / kBlock;
  const int u = shifted % kBlock, v = y % kCourse;  // position in the block
  const uint32_t id = Hash(uint32_t(block % (kSide / kBlock)), uint32_t(course), 11);
  // Mortar: two texels wide on each block's leading edges.
  if (u < 2 || v < 2) return {kMortar, 30 + Noise(x, y, 4, 5) / 16};
  int base = kStone0 + int(id % 6);
  if ((id >> 8) % 11 == 0) base = kMoss0 + int((id >> 12) % 2);
  // Bevel: lit along the block's leading edges, shaded along the far ones.
  const int lit = std::max(0, 3 - std::min(u - 2, v - 2));
  const int shade = std::max(0, 3 - std::min(kBlock - 1 - u, kCourse - 1 - v));
  int percent = 80 + lit * 7 - shade * 10;
  // The glowing ring lights the stone next to the rib on both sides.
  const int fromRib = std::min(x, kRibStart - 1 - x);  // columns, 0..95
  percent += std::max(0, 18 - fromRib / 2) - 8;
  // Surface grain and a few darker pits.
  percent += (Noise(x, y, 16, id) - 128) / 10 + (Noise(x, y, 4, 7) - 128) / 14;
  if ((Hash(uint32_t(x), uint32_t(y), 3) & 255) < 6) percent -= 18;
  // A lamp: a glowing core in a brass ring, and a halo on the stone around it.
  const int r2 = LampDistance2(x, y);
  if (r2 <= kLampRadius * kLampRadius) {
    if (r2 <= 4) return {kLampCore, 100};
    return {kLampGlow, 100 - r2 * 2};
  }
  if (r2 <= (kLampRadius + 2) * (kLampRadius + 2)) return {kBrass, r2 <= 38 ? 72 : 44};
  if (r2 < kHaloRadius * kHaloRadius) percent += 36 - 36 * r2 / (kHaloRadius * kHaloRadius);
  return {base, percent};
}

Texel Rib(int x, int y) {
  const int d = x - kRibStart;  // 0..63 across the rib
  // Brass flanges at both edges with rivets every 16 rows.
  if (d < 8 || d >= 56) {
    const int w = d < 8 ? d : 63 - d;  // 0 at the stone, 7 at the steel
    const int rv = (y + 8) % 16 - 8, ru = w - 4;
    const int r2 = rv * rv + ru * ru;
    if (r2 <= 6) return {kBrassLight, 100 - (rv + ru) * 6 - r2 * 3};
    if (r2 <= 9) return {kBrass, 44};
    return {kBrass, w == 0 ? 44 : w == 7 ? 58 : 86 - (w % 3) * 4};
  }
  // The glowing ring in the middle of the rib.
  const int g = d < 32 ? 31 - d : d - 32;  // 0 at the centre, 23 at the flanges
  if (g < 2) return {kGlowCore, 100};
  if (g < 5) return {kGlowInner, 100 - (g - 2) * 8};
  if (g < 7) return {kGlowOuter, 88 - (g - 5) * 14};
  // Steel panels, 32 rows tall, with seams and a soft reflection of the glow.
  const int v = y % 32;
  if (v < 2) return {kSteel2, 30};
  const int panel = y / 32;
  int percent = 62 + (g < 12 ? (12 - g) * 3 : 0) + (v == 2 ? 20 : 0) - (v == 31 ? 16 : 0);
  percent += (Noise(x, y, 8, 21 + panel) - 128) / 16;
  return {kSteel0 + panel % 4, percent};
}

}  // namespace

Texture DesignTexmap() {
  Texture texture;
  for (int j = 0; j < kBaseCount; ++j) texture.bases[j] = kPalette[j];
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Texel t = x >= kRibStart && x < kRibEnd ? Rib(x, y) : Stone(x, y);
      texture.texels[size_t(y) * kSide + x] = TexelIndex(LevelOf(t.percent), t.base);
    }
  }
  return texture;
}

}  // namespace texture
