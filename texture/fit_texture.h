// Fits a picture of any size to the texture's 256 × 256: the largest centred
// square is cut out (the longer side loses equal parts at both ends), then
// scaled to 256 × 256 by area averaging: every texel is the mean of the part
// of the square it covers, pixels that straddle its edge counting by the
// fraction inside. A smaller square is enlarged the same way, so each texel
// takes the colour under it (blended only where two pixels meet inside it).
#pragma once

#include <array>
#include <vector>

#include "texture/png_reader.h"

namespace texture {

using Colour = std::array<float, 3>;  // red, green, blue on the 0..255 scale

// 65536 colours, texel (x, y) at y × 256 + x; image row y becomes texture row y.
std::vector<Colour> FitToTexture(const RgbImage& image);

}  // namespace texture
