// The project's bitmap font: 5 × 7 pixel glyphs on a 6-pixel advance for
// the printable ASCII characters and µ and ×, drawn at any whole scale (each
// font pixel a scale × scale square) so that it stays sharp. Text is UTF-8;
// a character the font lacks, or a byte that is not UTF-8, is a blank of
// one advance.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "draw/rgb_view.h"

namespace draw {

inline constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kGlyphAdvance = 6;

// A glyph's rows, top row first; bit 4 is the leftmost pixel.
using GlyphRows = std::array<uint8_t, kGlyphHeight>;

// The glyph of `character` (a Unicode code point), or null when the font
// has none.
const GlyphRows* FindGlyph(char32_t character);

// The characters of `text`, in order.
void ForEachCharacter(std::string_view text, const std::function<void(char32_t)>& visit);

// Pixels across `text` at `scale`, its last advance's gap left out.
int TextWidth(std::string_view text, int scale);

// Calls `plot` for every pixel of `text` drawn with its top-left corner at
// (x, y): the one rasteriser behind every picture's text.
void ForEachTextPixel(int x, int y, std::string_view text, int scale,
                      const std::function<void(int x, int y)>& plot);

// Draws `text` with its top-left corner at (x, y); what falls outside the
// image is left out.
void DrawText(RgbView image, int x, int y, std::string_view text, Rgb colour, int scale);

}  // namespace draw
