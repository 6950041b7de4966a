// The reference's own ray through a point of the tracer's grid, in doubles
// as the exact trace and the batch tracer are checked against.
#pragma once

#include <cmath>
#include <optional>

#include "render/camera.h"
#include "render/tracer.h"
#include "render/tracer_config.h"

namespace render {

// The wall point of the ray through grid column `column` and row `row`
// (fractions for pixels between grid points): the direction
// (column − forwardCol, row − forwardRow, 128), divided by its length where
// the tracer normalises its rays, traced by the reference.
inline std::optional<WallPoint> ReferenceWall(const TracerConfig& config, const Camera& camera,
                                              double column, double row) {
  double X = column - config.forwardCol;
  double Y = row - config.forwardRow;
  double Z = 128;
  if (config.normaliseRays) {
    const double length = std::sqrt((X * X + Y * Y) + Z * Z);
    X /= length;
    Y /= length;
    Z /= length;
  }
  return TraceRay(camera, X, Y, Z);
}

}  // namespace render
