#include "timing/rate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "timing/extended.h"

namespace timing {

double AdvanceTime(double time) {
  return Add(Extended::FromDouble(time), kTimeStep).ToDouble();
}

double FrameRate(uint64_t frames, int32_t ticks) {
  const uint64_t wholeTicks = ticks < 1 ? 1 : uint64_t(ticks);
  const Extended seconds = Divide(Extended::FromInteger(wholeTicks), kTicksPerSecond);
  return Divide(Extended::FromInteger(frames), seconds).ToReal48();
}

std::string FormatRate(double rate) {
  constexpr int kSignificant = 18;
  constexpr int kDecimals = 4;
  // "d.ddddddddddddddddde±X": the 18 digits and the decimal exponent, the
  // exact decimal expansion rounded (printf is exact in the C locale, which
  // the programs never leave).
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificant - 1, std::fabs(rate));
  std::string digits(1, buffer[0]);
  digits.append(buffer + 2, buffer + 2 + (kSignificant - 1));
  const int exponent = std::atoi(buffer + 2 + kSignificant);  // after "d.", the digits and "e"

  // The magnitude as a count of 10^-4 units, in decimal digits, with room
  // in front for the integer part's zeros and a carry.
  const int kept = exponent + 1 + kDecimals;  // digits at or above the fourth decimal
  std::string units(kDecimals + 1, '0');
  bool roundUp = false;
  if (kept >= kSignificant) {
    units += digits;
    units.append(kept - kSignificant, '0');
  } else if (kept >= 0) {
    units.append(digits, 0, kept);
    roundUp = digits[kept] >= '5';
  }
  for (size_t i = units.size(); roundUp && i-- > 0;) {
    roundUp = units[i] == '9';
    units[i] = roundUp ? '0' : char(units[i] + 1);
  }
  const size_t integerEnd = units.size() - kDecimals;
  const size_t first = std::min(units.find_first_not_of('0'), integerEnd - 1);

  std::string text = std::signbit(rate) && rate != 0 ? "-" : "";
  text.append(units, first, integerEnd - first);
  text += '.';
  text.append(units, integerEnd, kDecimals);
  return text;
}

}  // namespace timing
