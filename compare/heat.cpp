/*
 * Maps an error to a colour by finding the two stops around the square root of its share of the
 * full scale and blending them channel by channel.
 */
#include "compare/heat.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace compare {

draw::Rgb HeatColour(double texels) {
  // Written as a negation so that NaN comes out black too.
  if (!(texels > 0)) return draw::Rgb{0, 0, 0};
  // Stops along the square root of the error's share of the full scale.
  struct Stop {
    double at;
    draw::Rgb colour;
  };
  static constexpr Stop kStops[] = {{0.0, {20, 20, 90}},    {0.35, {90, 40, 170}},
                                    {0.55, {200, 40, 80}},  {0.75, {240, 140, 20}},
                                    {0.9, {250, 230, 60}},  {1.0, {255, 255, 255}}};
  // An error of 2 gives sqrt(2 / 8) = 0.5, three quarters of the way from the stop at 0.35 to the
  // one at 0.55.
  const double s = std::sqrt(std::min(texels / kHeatFullScale, 1.0));
  for (size_t k = 1; k < std::size(kStops); ++k) {
    if (s <= kStops[k].at) {
      const Stop& a = kStops[k - 1];
      const Stop& b = kStops[k];
      const double f = (s - a.at) / (b.at - a.at);
      auto mix = [f](uint8_t p, uint8_t q) { return uint8_t(std::lround(p + (q - p) * f)); };
      return draw::Rgb{mix(a.colour.r, b.colour.r), mix(a.colour.g, b.colour.g),
                       mix(a.colour.b, b.colour.b)};
    }
  }
  return kStops[std::size(kStops) - 1].colour;
}

}  // namespace compare
