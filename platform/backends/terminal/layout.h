// Where the picture goes on a terminal that shows pixels: the largest 4:3
// picture that fits the terminal's area in pixels, centred.
#pragma once

#include <optional>

#include "encode/terminal_cells.h"

namespace platform {

// A character cell's size in pixels. When the terminal tells neither its
// window's size in pixels nor its cells', a common cell is assumed.
struct CellPixels {
  int width = 10, height = 20;
};

// What a terminal can show: no more cells a side than its size's 16 bits
// hold, and no cell larger than this (pixels). A cell worked out beyond it
// is not believed; sizes beyond either are clamped before any arithmetic.
inline constexpr int kMostCells = 65535;
inline constexpr CellPixels kLargestCell{128, 256};
// Nor any cell smaller than this.
inline constexpr CellPixels kSmallestCell{2, 2};

// `cell` when a terminal could have cells of its size.
std::optional<CellPixels> Believed(CellPixels cell);

struct PixelPicture {
  int column = 0, row = 0;   // the cell holding the top-left pixel, 0-based
  int width = 0, height = 0;  // pixels
  // For a terminal that scales the picture to cells: the whole cells nearest
  // its size, centred.
  encode::PictureArea cells;
};

// The largest 4:3 picture in `size` cells of `cell` pixels, keeping the
// bottom `freeRows` rows free, centred to the cell. At least one pixel;
// sizes beyond what a terminal can show are clamped to it.
PixelPicture PlacePicture(encode::TerminalSize size, CellPixels cell, int freeRows);

}  // namespace platform
