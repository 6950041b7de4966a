// The project's bitmap font: 5 × 9 pixel glyphs on a 6-pixel advance for
// the printable ASCII characters and µ and ×, drawn at any whole scale (each
// font pixel a scale × scale square) so that it stays sharp. Capitals and
// digits fill the top 7 rows, down to the baseline; g j p q y µ , ; reach
// into the 2 rows below it. Text is UTF-8; a character the font lacks, or a
// byte that is not UTF-8, is a blank of one advance.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "draw/rgb_view.h"

namespace draw {

inline constexpr int kGlyphWidth = 5, kGlyphAdvance = 6;
inline constexpr int kGlyphHeight = 9;    // the whole glyph, descenders included
inline constexpr int kGlyphBaseline = 7;  // rows above the baseline: a capital's height

// A glyph's rows, top row first; bit 4 is the leftmost pixel.
using GlyphRows = std::array<uint8_t, kGlyphHeight>;

// The glyph of `character` (a Unicode code point), or null when the font
// has none.
const GlyphRows* FindGlyph(char32_t character);

// The characters of `text`, in order.
void ForEachCharacter(std::string_view text, const std::function<void(char32_t)>& visit);

// The characters of `text`, as ForEachCharacter visits them, and how many.
std::u32string DecodeUtf8(std::string_view text);
int Characters(std::string_view text);

// `character` appended to `text` in UTF-8.
void AppendUtf8(char32_t character, std::string* text);
// `characters` in UTF-8: DecodeUtf8 undone.
std::string EncodeUtf8(std::u32string_view characters);

// Pixels across `text` at `scale`, its last advance's gap left out.
int TextWidth(std::string_view text, int scale);

// Calls `plot` for every pixel of `text` drawn with its top-left corner at
// (x, y), its baseline kGlyphBaseline rows lower: the one rasteriser behind
// every picture's text.
void ForEachTextPixel(int x, int y, std::string_view text, int scale,
                      const std::function<void(int x, int y)>& plot);

// Draws `text` with its top-left corner at (x, y); what falls outside the
// image is left out.
void DrawText(RgbView image, int x, int y, std::string_view text, Rgb colour, int scale);

}  // namespace draw
