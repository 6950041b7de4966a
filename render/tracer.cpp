#include "render/tracer.h"

#include <cmath>

#include "render/angles.h"

namespace render {

namespace {
constexpr double kCx = 1;  // the camera stands one unit off the axis
constexpr double kCy = 0;
constexpr double kQc = kCx * kCx + kCy * kCy - 65536;  // negative: the camera is inside
}  // namespace

std::optional<WallPoint> TraceRay(const Camera& camera, double X, double Y, double Z) {
  const auto& m = camera.m;
  const double dx = X * m[0][0] + Y * m[0][1] + Z * m[0][2];
  const double dy = X * m[1][0] + Y * m[1][1] + Z * m[1][2];
  const double dz = X * m[2][0] + Y * m[2][1] + Z * m[2][2];
  const double qa = dx * dx + dy * dy;
  if (qa == 0) return std::nullopt;
  const double qb = 2 * (kCx * dx + kCy * dy);
  // qc < 0 keeps the discriminant positive; the roots have opposite signs.
  const double root = std::sqrt(qb * qb - 4 * qa * kQc);
  const double s1 = (-qb + root) / (2 * qa);
  const double s2 = (-qb - root) / (2 * qa);
  const double s = MinReal(s1, s2);
  return WallPoint{kCx + s * dx, kCy + s * dy, camera.z0 + s * dz};
}

}  // namespace render
