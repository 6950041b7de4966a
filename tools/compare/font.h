// A tiny bitmap font for the sheet's labels: 5 × 7 pixel capitals, digits
// and a little punctuation, on a 6-pixel advance. Lower-case letters are
// drawn as capitals; any other character as a blank.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "draw/rgb_view.h"
#include "texture/png_reader.h"

namespace compare {

using draw::Rgb;

inline constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kGlyphAdvance = 6;

// Pixels across `text` at `scale` (each font pixel a scale × scale square).
int TextWidth(std::string_view text, int scale);

// Calls `plot` for every pixel of `text` drawn with its top-left corner at
// (x, y): the one rasteriser behind every picture's labels.
void ForEachTextPixel(int x, int y, std::string_view text, int scale,
                      const std::function<void(int x, int y)>& plot);

// Draws `text` with its top-left corner at (x, y); what falls outside the
// image is left out.
void DrawText(texture::RgbImage& image, int x, int y, std::string_view text, Rgb colour, int scale);

}  // namespace compare
