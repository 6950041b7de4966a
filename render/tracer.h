// Intersecting one camera ray with the tunnel wall, the cylinder
// x² + y² = 65536 (radius 256) around the z axis, in world units.
#pragma once

#include <cmath>
#include <optional>

#include "render/angles.h"
#include "render/camera.h"

namespace render {

inline constexpr double kCameraX = 1;  // the camera stands one unit off the axis
inline constexpr double kCameraY = 0;
// The constant term of the intersection: negative, as the camera is inside.
inline constexpr double kWallQc = kCameraX * kCameraX + kCameraY * kCameraY - 65536;

struct WallPoint {
  double x, y, z;
};

// World direction of the camera-space ray (X, Y, Z).
struct Direction {
  double x, y, z;
};

inline Direction WorldDirection(const Camera& camera, double X, double Y, double Z) {
  const auto& m = camera.m;
  return Direction{X * m[0][0] + Y * m[0][1] + Z * m[0][2], X * m[1][0] + Y * m[1][1] + Z * m[1][2],
                   X * m[2][0] + Y * m[2][1] + Z * m[2][2]};
}

// dx² + dy²: zero for a direction parallel to the axis, which meets no wall.
inline double AxisNormal(Direction d) { return d.x * d.x + d.y * d.y; }

// The wall point on the line of direction d, for AxisNormal(d) ≠ 0. Of the
// two intersections the one with the smaller line parameter is taken, which
// is always the one behind the camera.
inline WallPoint WallPointAlong(const Camera& camera, Direction d) {
  const double qa = AxisNormal(d);
  const double qb = 2 * (kCameraX * d.x + kCameraY * d.y);
  // qc < 0 keeps the discriminant positive; the roots have opposite signs.
  const double root = std::sqrt(qb * qb - 4 * qa * kWallQc);
  const double s1 = (-qb + root) / (2 * qa);
  const double s2 = (-qb - root) / (2 * qa);
  const double s = MinReal(s1, s2);
  return WallPoint{kCameraX + s * d.x, kCameraY + s * d.y, camera.z0 + s * d.z};
}

// The wall point on the line of the camera-space ray (X, Y, Z); a ray
// parallel to the axis (no x or y component in the world) meets no wall:
// std::nullopt.
inline std::optional<WallPoint> TraceRay(const Camera& camera, double X, double Y, double Z) {
  const Direction d = WorldDirection(camera, X, Y, Z);
  if (AxisNormal(d) == 0) return std::nullopt;
  return WallPointAlong(camera, d);
}

}  // namespace render
