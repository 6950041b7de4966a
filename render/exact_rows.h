// The exact trace's per-pixel arithmetic for a run of pixels of one row:
// ray, wall point and texel in one loop that a compiler runs in SIMD lanes,
// with the fast arctangent where it cannot change a texel, built for each
// instruction set as the grid pass's ray loops are (ray_cells.h).
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/simd.h"
#include "render/camera.h"
#include "render/grid_cell.h"

namespace render {

inline constexpr int kExactRun = 256;  // pixels a run holds at most

// texels[k] = ExactTexel(format, TraceRay(camera, X, Y, Z)) bit for bit,
// for k < count ≤ kExactRun, where (X, Y, Z) is (xs[k], y, 128), divided by
// its length sqrt((X² + Y²) + Z²) when `normalise`.
using ExactRun = void (*)(const Camera& camera, CellFormat format, bool normalise, const double* xs,
                          double y, int count, uint16_t* texels);

// One build of the run, for an instruction set; each gives the same bits.
struct ExactRunLoops {
  const char* name;
  cpu::Simd level;
  ExactRun run;
};

// The builds this processor can run, widest first; the baseline, last, is
// always there.
const std::vector<ExactRunLoops>& ExactRunLoopsHere();

// The first of ExactRunLoopsHere() that TUNNEL_SIMD (cpu/simd.h) allows.
const ExactRunLoops& ChosenExactRunLoops();

}  // namespace render
