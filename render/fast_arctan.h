// A fast arctangent for the tracer's batch path, with a proven error bound:
// plain arithmetic that a compiler can run in SIMD lanes, where the standard
// arctangent is a call per value.
#pragma once

namespace render {

// |FastArcTanOfRatio(n, d) − std::atan(n / d)| ≤ kFastArcTanError radians for
// 0 ≤ n ≤ d, d > 0 (the standard arctangent of the rounded quotient, as
// ArcTan2 forms it). The bound is the sum of:
//   - the series' remainder, |u|^19 / 19 ≤ 0.41422^19 / 19 < 2.81e-9: the
//     Taylor series of arctan alternates with falling terms for |u| ≤ 1, so
//     stopping after u^17 errs by less than the first term left out;
//   - rounding in forming u (three roundings, |u| ≤ 0.41422), in the sum of
//     the nine terms (all but u below 0.024) and in adding π/4: below 1e-15;
//   - the standard arctangent's own error (under an ulp) and that of its
//     rounded quotient (half an ulp), each below 2^-53 for a result ≤ π/4.
inline constexpr double kFastArcTanError = 2.9e-9;

// arctan(n / d) for 0 ≤ n ≤ d, d > 0, within kFastArcTanError.
[[gnu::always_inline]] inline double FastArcTanOfRatio(double n, double d) {
  // Above tan(π/8) the argument is moved towards 0 by
  // arctan(n / d) = π/4 + arctan((n − d) / (n + d)), so |u| ≤ √2 − 1 < 0.41422.
  const bool high = n > 0.41421356237309503 * d;
  const double difference = n - d;
  const double sum = n + d;
  const double u = (high ? difference : n) / (high ? sum : d);
  // u − u³/3 + u⁵/5 − … + u¹⁷/17 = u + u·w·Q(w) with w = u², Q of degree 7
  // in Estrin's form: pairs of terms first, so that few steps wait on others.
  const double w = u * u;
  const double w2 = w * w;
  const double w4 = w2 * w2;
  const double q01 = -1.0 / 3 + w * (1.0 / 5);
  const double q23 = -1.0 / 7 + w * (1.0 / 9);
  const double q45 = -1.0 / 11 + w * (1.0 / 13);
  const double q67 = -1.0 / 15 + w * (1.0 / 17);
  const double q = (q01 + w2 * q23) + w4 * (q45 + w2 * q67);
  const double series = u + u * w * q;
  return (high ? 0.7853981633974483 : 0.0) + series;
}

}  // namespace render
