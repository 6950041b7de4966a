/*
 * Picks two contrasting palette indices and writes a line of text straight into a frame's bytes.
 */
#include "apps/rate_overlay.h"

#include "draw/font.h"

namespace screensaver {
namespace {

constexpr int kWidth = 320, kHeight = 200;  // the frame's pixels
constexpr int kMargin = 2;                  // pixels from the left and bottom edges

}  // namespace

Inks ChooseInks(const PaletteTable& palette) {
  Inks inks;
  int brightest = -1, darkest = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    // Six bits of each component count, so sums run from 0 to 189 and entry 0 replaces both
    // starting values.
    const int sum = (palette[i].red & 63) + (palette[i].green & 63) + (palette[i].blue & 63);
    if (sum > brightest) {
      brightest = sum;
      inks.text = uint8_t(i);
    }
    if (sum < darkest) {
      darkest = sum;
      inks.shadow = uint8_t(i);
    }
  }
  return inks;
}

void DrawRateLine(uint8_t* frame, std::string_view text, Inks inks) {
  const int top = kHeight - kMargin - draw::kGlyphBaseline;  // descenders go into the margin
  auto plot = [frame](int x, int y, uint8_t colour) {
    // Without the x test, a long line would run on into the next row.
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) frame[y * kWidth + x] = colour;
  };
  // The shadow goes first, so that the text covers it where they overlap.
  draw::ForEachTextPixel(kMargin + 1, top + 1, text, 1, [&](int x, int y) { plot(x, y, inks.shadow); });
  draw::ForEachTextPixel(kMargin, top, text, 1, [&](int x, int y) { plot(x, y, inks.text); });
}

}  // namespace screensaver
