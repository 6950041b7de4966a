// The heat map of a frame's texel error: its colour scale, shared by the
// comparison sheet and the explorer's error view.
#pragma once

#include "draw/rgb_view.h"

namespace compare {

// The heat map's full scale: errors of this many texels and more are white.
inline constexpr double kHeatFullScale = 8;

// The heat map's colour for an error of `texels`: black for none, then dark
// blue through red and yellow to white at kHeatFullScale, on a square-root
// scale so that the common small errors stand apart.
draw::Rgb HeatColour(double texels);

// The heat map's legend, as the comparison sheet and the explorer draw it:
// a bar kHeatScaleWidth wide and 12 high of the maps' colours from 0 to the
// full scale (square-root spaced, as the map's), a tick and its value at every
// whole texel the scale leaves room for ("8+" at the full scale), and a
// caption, in kHeatScaleHeight rows with its top-left corner at (x, y).
inline constexpr int kHeatScaleWidth = 320, kHeatScaleHeight = 40;
inline constexpr int kHeatScaleBar = 12;
void DrawHeatScale(draw::RgbView image, int x, int y, draw::Rgb text, draw::Rgb caption);

// Where the bar shows the colour of `texels` (0 … kHeatFullScale): pixels from its left.
int HeatScaleColumn(double texels);

}  // namespace compare
