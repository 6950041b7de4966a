// Intersecting one camera ray with the tunnel wall, the cylinder
// x² + y² = 65536 (radius 256) around the z axis, in world units.
#pragma once

#include <optional>

#include "render/camera.h"

namespace render {

struct WallPoint {
  double x, y, z;
};

// The wall point on the line of the camera-space ray (X, Y, Z). Of the two
// intersections the one with the smaller line parameter is taken, which is
// always the one behind the camera. A ray parallel to the axis (no x or y
// component in the world) meets no wall: std::nullopt.
std::optional<WallPoint> TraceRay(const Camera& camera, double X, double Y, double Z);

}  // namespace render
