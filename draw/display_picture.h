// A composed picture as a display shows it: scaled to the display's size
// (see fit_picture.h), with lines of text laid over it at the display's own
// resolution, so that the text stays sharp however large the picture is
// shown. The status lines go at the top left, the help lines in a box in
// the middle, each on a dark translucent backing; the font is drawn at a
// whole scale chosen from the display's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/fit_picture.h"
#include "draw/rgb_view.h"

namespace draw {

// The font's scale for text on a `width` × `height` display: about one font
// pixel per 480 × 360 display pixels, made smaller until the longest line
// and the help box fit (1 at least, when nothing fits).
int TextScale(int width, int height, const std::vector<std::string>& status,
              const std::vector<std::string>& help);

// Lays `status` and `help` over what `display` holds (no lines: nothing).
void LayText(RgbView display, const std::vector<std::string>& status,
             const std::vector<std::string>& help);

// Fills `display` with the `width` × `height` picture `rgb` where
// FitPicture places it, nearest-neighbour, and black around it.
void ShowPicture(const uint8_t* rgb, int width, int height, RgbView display);

// ShowPicture, then LayText.
void ComposeDisplay(const uint8_t* rgb, int width, int height, const std::vector<std::string>& status,
                    const std::vector<std::string>& help, RgbView display);

}  // namespace draw
