// The GridCells of a run of camera-space rays, traced together: the per-ray
// arithmetic of TraceRay and EncodeCell in one loop that a compiler runs in
// SIMD lanes, with the fast arctangent in place of the standard one wherever
// that cannot change a stored bit.
#pragma once

#include <cstdint>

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

}  // namespace render
