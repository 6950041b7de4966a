// The frame rate and the report's number format.
#pragma once

#include <cstdint>
#include <string>

namespace timing {

// The animation time after `time`: time + 0.02 formed with a 64-bit
// significand and rounded to double.
double AdvanceTime(double time);

// Frames per second for `frames` frames in `ticks` ticks (18.2 a second):
// S = ticks / 18.2, then R = frames / S, both with a 64-bit significand, and
// R stored as a 48-bit real (40-bit significand, halves away from zero).
// The value returned is that 48-bit real, exactly. A flight shorter than
// one tick counts as one tick, so that the rate is then a lower bound of the
// true one rather than a division by zero.
double FrameRate(uint64_t frames, int32_t ticks);

// The rate as line 1 prints it: optional "-", the integer part without
// leading zeros, ".", four decimals. The value is first expanded to 18
// significant digits (nearest, ties to even), and that digit string is cut
// after the fourth decimal, rounding the magnitude up when the first dropped
// digit is 5 or more.
std::string FormatRate(double rate);

}  // namespace timing
