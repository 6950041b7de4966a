// Each pixel's texel distance between a program's frame and the exact
// trace: squared, for the heat map and the inspector, and summed, for the
// mean texel error. The loop that runs 70 times a second while the
// explorer plays, built for each instruction set the processor may run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cpu/simd.h"
#include "render/frame_texels.h"

namespace explore {

inline constexpr double kDistanceUnit = 1 << 16;  // SumDistances' fixed point: 2^16 to a texel

// Writes each pixel's squared distance (da² + dd², the wrapped differences
// of angle and depth, 0 … 2 × 128²) into `squared`, and returns the sum of
// the distances: each square root rounded to single precision, truncated
// to kDistanceUnit, summed exactly, so every build gives the same bits.
uint64_t SumDistances(const render::TexelOffsets& drawn, const render::TexelOffsets& exact,
                      std::array<uint16_t, 64000>& squared);

// One build of the loop, for an instruction set.
struct DistanceLoop {
  const char* name;
  cpu::Simd level;
  uint64_t (*sum)(const render::TexelOffsets& drawn, const render::TexelOffsets& exact,
                  std::array<uint16_t, 64000>& squared);
};

// The builds this processor can run, widest first; the baseline, last, is
// always there. SumDistances takes the first that TUNNEL_SIMD allows.
const std::vector<DistanceLoop>& DistanceLoopsHere();

}  // namespace explore
