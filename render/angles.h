// Real-valued helpers of the tracer: sign transfer, minimum and a
// four-quadrant arctangent. Their constants and tie rules decide the low
// bits of every stored angle coordinate, so they are kept exactly.
//
// They are inline and free of branches that a compiler cannot turn into
// selects, so that a loop over many rays can run them in SIMD lanes.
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

// Angle of the point (x, y) in radians, −π..π, ordinate first, built on
// `arcTanOfRatio(n, d)`, the arctangent of n / d for 0 ≤ n ≤ d. The quarter
// turn is 1.570781 (not π/2) and the half turn the true π, so the results on
// the y axis are ±1.570781. Only one quotient is formed, of the smaller
// magnitude by the larger; on the diagonal (|y| = |x|) it is |y| / |x|.
template <typename ArcTanOfRatio>
[[gnu::always_inline]] inline double ArcTan2Using(double y, double x, ArcTanOfRatio arcTanOfRatio) {
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  const bool steep = ay > ax;  // strict: the diagonal takes the other branch
  const double t = arcTanOfRatio(steep ? ax : ay, steep ? ay : ax);
  const double fromYAxis = kQuarterTurn - t;
  const double r = ax + ay == 0 ? 0 : steep ? fromYAxis : t;
  const double fromNegativeXAxis = kHalfTurn - r;
  return CopySign(x < 0 ? fromNegativeXAxis : r, y);
}

// ArcTan2Using the standard one-argument arctangent: the reference.
inline double ArcTan2(double y, double x) {
  return ArcTan2Using(y, x, [](double n, double d) { return std::atan(n / d); });
}

}  // namespace render
