/*
 * Paints the comparison sheet into one RGB image, top to bottom: title and column headings, a
 * labelled row of three pictures for each SheetRow, then the heat scale. DrawSheet sizes the image
 * from the layout constants and the number of rows, and the helpers write pixels straight into it
 * without clipping. Any change to the layout must therefore keep the size and the drawing
 * positions in step.
 */
#include "tools/compare/sheet.h"

#include <algorithm>
#include <cmath>

#include "encode/frame.h"

namespace compare {
namespace {

// The size of every picture handed in; the drawing loops index the frames and error maps by it.
constexpr int kFrameWidth = 320, kFrameHeight = 200;
constexpr int kGap = 8;          // pixels between and around the pictures
constexpr int kLabelHeight = 20;  // the line of text above each row of pictures
constexpr int kTitleHeight = 44;  // the title and the pictures' column headings
constexpr int kScaleHeight = 44;  // the colour scale and its ticks
constexpr Rgb kBackground{24, 24, 28}, kText{230, 230, 230}, kDim{160, 160, 170};

// The rectangle must lie inside the image, as nothing is clipped. Pixels are stored row by row,
// three bytes each: in an image 992 wide, pixel (2, 1) starts at byte 3 * (992 + 2) = 2982.
void Fill(texture::RgbImage& image, int x, int y, int w, int h, Rgb colour) {
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      uint8_t* out = &image.rgb[3 * (size_t(py) * image.width + px)];
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = colour.b;
    }
  }
}

void Put(texture::RgbImage& image, int x, int y, Rgb colour) { Fill(image, x, y, 1, 1, colour); }

// Reads 320 * 200 = 64000 colour indices from frame. The mask keeps the six bits of each palette
// component before Expand6 widens it for the 8-bit image.
void DrawFrame(texture::RgbImage& image, int x, int y, const uint8_t* frame,
               const PaletteTable& palette) {
  for (int py = 0; py < kFrameHeight; ++py) {
    for (int px = 0; px < kFrameWidth; ++px) {
      const PaletteEntry c = palette[frame[py * kFrameWidth + px]];
      Put(image, x + px, y + py,
          Rgb{encode::Expand6(c.red & 63), encode::Expand6(c.green & 63),
              encode::Expand6(c.blue & 63)});
    }
  }
}

void DrawHeat(texture::RgbImage& image, int x, int y, const ErrorMap& errors) {
  for (int py = 0; py < kFrameHeight; ++py) {
    for (int px = 0; px < kFrameWidth; ++px) {
      Put(image, x + px, y + py, HeatColour(errors[py * kFrameWidth + px]));
    }
  }
}

}  // namespace

texture::RgbImage DrawSheet(const std::string& title, const std::vector<SheetRow>& rows,
                            const PaletteTable& palette) {
  const int rowHeight = kLabelHeight + kFrameHeight + kGap;
  texture::RgbImage image;
  // A gap before the first picture and after each one: 8 + 3 * 328 = 992 pixels.
  image.width = kGap + 3 * (kFrameWidth + kGap);
  // With five rows of 20 + 200 + 8 = 228 pixels this is 44 + 1140 + 44 = 1228. With no rows, only
  // the title and the scale remain.
  image.height = kTitleHeight + int(rows.size()) * rowHeight + kScaleHeight;
  image.rgb.resize(size_t(image.width) * image.height * 3);
  // Must come before any other drawing, which it would paint over.
  Fill(image, 0, 0, image.width, image.height, kBackground);

  DrawText(image, kGap, 8, title, kText, 2);
  const char* const kColumns[] = {"as drawn", "exact trace", "texel error"};
  for (int c = 0; c < 3; ++c) {
    // The columns start at 8, 336 and 664, the same positions the three pictures of a row use
    // below.
    const int x = kGap + c * (kFrameWidth + kGap);
    DrawText(image, x, 32, kColumns[c], kDim, 1);
  }
  int y = kTitleHeight;
  for (const SheetRow& row : rows) {
    DrawText(image, kGap, y + 3, row.label, kText, 2);
    // Starts 12 pixels after the end of the label, whose width is measured at the scale it was
    // drawn with, 2.
    DrawText(image, kGap + TextWidth(row.label, 2) + 12, y + 7, row.figures, kDim, 1);
    const int py = y + kLabelHeight;
    DrawFrame(image, kGap, py, row.frame, palette);
    DrawFrame(image, kGap + kFrameWidth + kGap, py, row.exact, palette);
    // The row only points to its frames and error map; all three must be present and stay alive
    // until the sheet is drawn.
    DrawHeat(image, kGap + 2 * (kFrameWidth + kGap), py, *row.errors);
    y += rowHeight;
  }
  // y has moved past the last row by now, so the scale falls in the kScaleHeight strip reserved at
  // the foot, under the heat map column.
  DrawHeatScale(draw::RgbView(image.rgb.data(), image.width, image.height), kGap + 2 * (kFrameWidth + kGap), y,
                kText, kDim);
  return image;
}

}  // namespace compare
