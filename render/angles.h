// Real-valued helpers of the tracer: sign transfer, minimum and a
// four-quadrant arctangent. Their constants and tie rules decide the low
// bits of every stored angle coordinate, so they are kept exactly.
#pragma once

namespace render {

// −|magnitude| when signSource < 0, else +|magnitude|; a zero of either sign
// counts as not negative.
double CopySign(double magnitude, double signSource);

// `second` when first ≥ second (so equal arguments give the second), else `first`.
double MinReal(double first, double second);

// Angle of the point (x, y) in radians, −π..π, ordinate first. Built on the
// one-argument arctangent with a quarter turn of 1.570781 (not π/2) and a half
// turn of the true π, so the results on the y axis are ±1.570781.
double ArcTan2(double y, double x);

}  // namespace render
