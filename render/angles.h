// Real-valued helpers of the tracer: sign transfer, minimum and a
// four-quadrant arctangent. Their constants and tie rules decide the low
// bits of every stored angle coordinate, so they are kept exactly.
//
// They are inline and, but for the reference arctangent's test for the
// origin, free of branches that a compiler cannot turn into selects, so that
// a loop over many rays can run them in SIMD lanes.
#pragma once

#include <cmath>

namespace render {

inline constexpr double kQuarterTurn = 1.570781;        // half of 3.141562, not π/2
inline constexpr double kHalfTurn = 3.141592653589793;  // π

// −|magnitude| when signSource < 0, else +|magnitude|; a zero of either sign
// counts as not negative.
inline double CopySign(double magnitude, double signSource) {
  const double m = std::fabs(magnitude);
  return signSource < 0 ? -m : m;
}

// `second` when first ≥ second (so equal arguments give the second), else `first`.
inline double MinReal(double first, double second) { return first >= second ? second : first; }

// Angle of the point (x, y) off the origin in radians, −π..π, ordinate
// first, built on `arcTanOfRatio(n, d)`, the arctangent of n / d for
// 0 ≤ n ≤ d, d > 0. The quarter turn is 1.570781 (not π/2) and the half turn
// the true π, so the results on the y axis are ±1.570781. Only one quotient
// is formed, of the smaller magnitude by the larger; on the diagonal
// (|y| = |x|) it is |y| / |x|. At the origin the quotient is 0 / 0.
template <typename ArcTanOfRatio>
[[gnu::always_inline]] inline double ArcTan2OffOrigin(double y, double x,
                                                      ArcTanOfRatio arcTanOfRatio) {
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  const bool steep = ay > ax;  // strict: the diagonal takes the other branch
  const double t = arcTanOfRatio(steep ? ax : ay, steep ? ay : ax);
  const double r = steep ? kQuarterTurn - t : t;
  const double fromNegativeXAxis = kHalfTurn - r;
  return CopySign(x < 0 ? fromNegativeXAxis : r, y);
}

// The angle of (x, y) by the standard one-argument arctangent, and 0 at the
// origin: the reference.
inline double ArcTan2(double y, double x) {
  if (std::fabs(x) + std::fabs(y) == 0) return 0;
  return ArcTan2OffOrigin(y, x, [](double n, double d) { return std::atan(n / d); });
}

}  // namespace render
