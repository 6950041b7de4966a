// The screensaver's -fps line: text drawn into a frame of colour indices in
// the lower left corner, with a shadow so that it reads on any wall.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/palette.h"

namespace screensaver {

struct Inks {
  uint8_t text = 0, shadow = 0;  // colour indices
};

// The brightest and the darkest entries of `palette` (by the sum of their
// components; the lowest index among equals).
Inks ChooseInks(const PaletteTable& palette);

// Draws `text` into the 320 × 200 `frame`, two pixels from its left edge
// and its baseline two pixels above the bottom edge, each of its pixels in
// `inks.text` over a `inks.shadow` one a pixel below and to the right. What
// falls outside the frame is left out.
void DrawRateLine(uint8_t* frame, std::string_view text, Inks inks);

}  // namespace screensaver
