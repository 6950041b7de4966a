// The GridCells of a run of camera-space rays, traced together: the per-ray
// arithmetic of TraceRay and EncodeCell in one loop that a compiler runs in
// SIMD lanes, with the fast arctangent in place of the standard one wherever
// that cannot change a stored bit.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/simd.h"
#include "render/camera.h"
#include "render/grid_cell.h"

namespace render {

inline constexpr int kMaxRunRays = 324;  // a frame row of rays, or four grid rows of 81

struct RayRun {
  int count = 0;  // rays in use, 0 .. kMaxRunRays
  double x[kMaxRunRays], y[kMaxRunRays], z[kMaxRunRays];  // camera-space components
};

// Each ray of `rays` divided by its length sqrt((x² + y²) + z²), component
// by component.
void NormaliseRays(RayRun& rays);

// cells[k] = EncodeCell(format, TraceRay(camera, x[k], y[k], z[k])) for every
// ray k of `rays`, bit for bit.
void TraceRayCells(const Camera& camera, CellFormat format, const RayRun& rays, uint32_t* cells);

// One build of the two loops above, for an instruction set; each gives the
// same bits.
struct RayLoops {
  const char* name;
  cpu::Simd level;
  void (*normalise)(RayRun& rays);
  void (*trace)(const Camera& camera, CellFormat format, const RayRun& rays, uint32_t* cells);
};

// The builds this processor can run, widest first; the baseline, last, is
// always there.
const std::vector<RayLoops>& RayLoopsHere();

// The name of the build NormaliseRays and TraceRayCells take: the first of
// RayLoopsHere() that TUNNEL_SIMD (cpu/simd.h) allows.
const char* ChosenRayLoops();

}  // namespace render
