/*
 * Turns texel errors into colours and draws the legend that explains them. The bar takes its
 * colours from HeatColour and its ticks their places from HeatScaleColumn, so both must keep the
 * same square-root scale or the legend would misstate the map.
 */
#include "compare/heat.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "draw/font.h"

namespace compare {

draw::Rgb HeatColour(double texels) {
  // Written as a negation so that NaN comes out black as well as zero and negative errors.
  if (!(texels > 0)) return draw::Rgb{0, 0, 0};
  // Stops along the square root of the error's share of the full scale.
  struct Stop {
    double at;
    draw::Rgb colour;
  };
  static constexpr Stop kStops[] = {{0.0, {20, 20, 90}},    {0.35, {90, 40, 170}},
                                    {0.55, {200, 40, 80}},  {0.75, {240, 140, 20}},
                                    {0.9, {250, 230, 60}},  {1.0, {255, 255, 255}}};
  // Capped at 1, so some stop below always matches. An error of 2 gives sqrt(2 / 8) = 0.5, three
  // quarters of the way from the stop at 0.35 to the one at 0.55.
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

namespace {

void Fill(draw::RgbView image, int x, int y, int w, int h, draw::Rgb colour) {
  for (int py = std::max(y, 0); py < std::min(y + h, image.height); ++py) {
    for (int px = std::max(x, 0); px < std::min(x + w, image.width); ++px) {
      uint8_t* out = image.At(px, py);
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = colour.b;
    }
  }
}

}  // namespace

// For 2 texels this is 0.5 * 319 = 159.5, rounded to column 160; the full scale lands on the last
// column, 319. Nothing is clamped here.
int HeatScaleColumn(double texels) {
  return int(std::lround(std::sqrt(texels / kHeatFullScale) * (kHeatScaleWidth - 1)));
}

void DrawHeatScale(draw::RgbView image, int x, int y, draw::Rgb text, draw::Rgb caption) {
  // A texel error is the root of a whole number (da² + dd²): the maps show
  // only those errors' colours, and so does the bar, each at its place.
  for (int px = 0; px < kHeatScaleWidth; ++px) {
    // The inverse of HeatScaleColumn. Columns 0 to 94 round to an error of 0 and are black; column
    // 95 is the first to show the colour of 1.
    const double fraction = double(px) / (kHeatScaleWidth - 1);
    const double texels = fraction * fraction * kHeatFullScale;
    Fill(image, x + px, y, 1, kHeatScaleBar, HeatColour(std::sqrt(std::round(texels * texels))));
  }
  for (const int texels : {0, 1, 2, 3, 4, 6, 8}) {
    const int px = x + HeatScaleColumn(texels);
    Fill(image, px, y + kHeatScaleBar, 1, 4, text);
    const std::string value = texels == kHeatFullScale ? std::to_string(texels) + "+" : std::to_string(texels);
    const int w = draw::TextWidth(value, 1);
    // Centred under its tick, but pushed inwards at the ends so that "0" and "8+" stay within the
    // bar's width.
    draw::DrawText(image, std::clamp(px - w / 2, x, x + kHeatScaleWidth - w), y + kHeatScaleBar + 6, value, text, 1);
  }
  draw::DrawText(image, x, y + kHeatScaleBar + 18, "texel error (angle and depth, wrapped)", caption, 1);
}

}  // namespace compare
