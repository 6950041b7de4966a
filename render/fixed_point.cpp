#include "render/fixed_point.h"

#include <cmath>

namespace render {

uint16_t RoundToLow16(double v) {
  if (!std::isfinite(v)) return 0;
  // nearbyint under the default rounding mode rounds ties to even; every
  // double of magnitude 2^52 or more is already an integer. fmod is exact, so
  // the remainder is the exact rounded value modulo 65536, in (−65536, 65536).
  double low = std::fmod(std::nearbyint(v), 65536.0);
  if (low < 0) low += 65536.0;
  return uint16_t(low);
}

}  // namespace render
