// The loops over a frame's 64000 pixels that run 70 times a second while
// the explorer plays with everything on: the texel distances, the heat
// map's colours, the colour error, the frames' colours and the block edges. Each is built for the instruction
// sets the processor may run, as the renderer's loops are, every build
// giving the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu/simd.h"
#include "render/frame_texels.h"

namespace explore {

using SquaredDistances = std::array<uint16_t, 64000>;

inline constexpr double kDistanceUnit = 1 << 16;  // SumDistances' fixed point: 2^16 to a texel
inline constexpr int kHeatLevels = 65;            // squared distances 0 … 64 (8 texels, the full scale)

// Writes each pixel's squared distance (da² + dd², the wrapped differences
// of angle and depth, 0 … 2 × 128²) into `squared`, and returns the sum of
// the distances: each square root rounded to single precision, truncated
// to kDistanceUnit, summed exactly.
uint64_t SumDistances(const render::TexelOffsets& drawn, const render::TexelOffsets& exact,
                      SquaredDistances& squared);

// The heat map into `rgb`, 200 rows of 320 pixels of 3 bytes, row y's
// first byte at rgb + y × rowBytes (rowBytes ≥ 960), nothing else written:
// pixel (x, y) is `colours[min(squared[320y + x], 64)]` (red, green, blue
// in its low three bytes).
void DrawHeatPixels(const SquaredDistances& squared, const std::array<uint32_t, kHeatLevels>& colours,
                    uint8_t* rgb, size_t rowBytes);

// The 320 × 200 frame of colour indices `indices` into `rgb` as
// DrawHeatPixels draws (rows rowBytes ≥ 960 apart, nothing else written):
// pixel (x, y) is `colours[indices[320y + x]]`.
void DrawIndexPixels(const uint8_t* indices, const std::array<uint32_t, 256>& colours, uint8_t* rgb,
                     size_t rowBytes);

// The block edges of a 320 × 200 frame drawn in `rgb` (rows of 3-byte
// pixels rowBytes ≥ 960 apart) mixed with the colour `edge` (red, green,
// blue in its low three bytes): every byte of a pixel whose row or column
// is a multiple of `blockSize` (8 or 4) becomes the average of it and the
// edge colour's, rounded up; nothing else written.
void MixBlockEdges(uint8_t* rgb, size_t rowBytes, int blockSize, uint32_t edge);

// The sum over every pixel of the squared differences of red, green and
// blue between colours[a[p]] and colours[b[p]] (each colour red, green,
// blue in its low three bytes).
uint64_t SumColourErrors(const uint8_t* a, const uint8_t* b, const std::array<uint32_t, 256>& colours);

// One build of the loops, for an instruction set.
struct PixelLoops {
  const char* name;
  cpu::Simd level;
  uint64_t (*sumDistances)(const render::TexelOffsets&, const render::TexelOffsets&, SquaredDistances&);
  void (*drawHeat)(const SquaredDistances&, const std::array<uint32_t, kHeatLevels>&, uint8_t*, size_t);
  uint64_t (*sumColourErrors)(const uint8_t*, const uint8_t*, const std::array<uint32_t, 256>&);
  void (*mixBlockEdges)(uint8_t*, size_t, int, uint32_t);
  void (*drawIndices)(const uint8_t*, const std::array<uint32_t, 256>&, uint8_t*, size_t);
};

// The builds this processor can run, widest first; the baseline, last, is
// always there. The functions above take the first that TUNNEL_SIMD allows.
const std::vector<PixelLoops>& PixelLoopsHere();

}  // namespace explore
