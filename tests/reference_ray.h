// The reference's own ray through a point of the tracer's grid, in doubles
// as the exact trace and the batch tracer are checked against.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "render/camera.h"
#include "render/frame_texels.h"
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

// The texel of pixel (x, y) of the exact trace at width × height: the
// pixel's top left corner at screen point (x × 320 / width, y × 200 /
// height), a grid step every blockSize pixels of the screen.
inline uint16_t ReferencePixelTexel(const TracerConfig& config, const Camera& camera, int width, int height,
                                    int x, int y) {
  const double sx = double(int64_t(x) * 320) / width, sy = double(int64_t(y) * 200) / height;
  return ExactTexel(config.cellFormat,
                    ReferenceWall(config, camera, sx / config.blockSize, sy / config.blockSize));
}

}  // namespace render
