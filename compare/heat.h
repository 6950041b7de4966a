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

}  // namespace compare
