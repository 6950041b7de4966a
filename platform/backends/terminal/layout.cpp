/*
 * Fits a 4:3 picture into a terminal's area, worked out in pixels from its cells, and gives its
 * place both in pixels and in whole cells. A cell size with either side out of range is turned
 * down as a whole.
 */
#include "platform/backends/terminal/layout.h"

#include <algorithm>

namespace platform {

std::optional<CellPixels> Believed(CellPixels cell) {
  if (cell.width < kSmallestCell.width || cell.height < kSmallestCell.height ||
      cell.width > kLargestCell.width || cell.height > kLargestCell.height) {
    return std::nullopt;
  }
  return cell;
}

PixelPicture PlacePicture(encode::TerminalSize size, CellPixels cell, int freeRows) {
  // Clamped first, so that no product below can overflow.
  const int columns = std::clamp(size.columns, 1, kMostCells);
  // At least one row stays for the picture, even when freeRows takes them all.
  const int rows = std::clamp(std::min(size.rows, kMostCells) - std::clamp(freeRows, 0, kMostCells), 1, kMostCells);
  const int cellWidth = std::clamp(cell.width, 1, kLargestCell.width);
  const int cellHeight = std::clamp(cell.height, 1, kLargestCell.height);
  const int areaWidth = columns * cellWidth, areaHeight = rows * cellHeight;
  PixelPicture picture;
  // Cross products compare the shapes without fractions: 80 by 24 cells of 10 by 20 pixels make
  // 800 by 480, and 2400 >= 1920, so the height limits. The width is then (1920 + 1) / 3 = 640,
  // rounded to the nearest pixel.
  if (3 * areaWidth >= 4 * areaHeight) {
    picture.height = areaHeight;
    picture.width = std::min(areaWidth, (4 * areaHeight + 1) / 3);
  } else {
    picture.width = areaWidth;
    picture.height = std::min(areaHeight, (3 * areaWidth + 2) / 4);
  }
  picture.width = std::max(picture.width, 1);
  picture.height = std::max(picture.height, 1);
  // Rounded down to a whole cell: (800 - 640) / 2 / 10 is column 8.
  picture.column = (areaWidth - picture.width) / 2 / cellWidth;
  picture.row = (areaHeight - picture.height) / 2 / cellHeight;
  picture.cells.columns = std::clamp((picture.width + cellWidth / 2) / cellWidth, 1, columns);
  picture.cells.rows = std::clamp((picture.height + cellHeight / 2) / cellHeight, 1, rows);
  picture.cells.left = (columns - picture.cells.columns) / 2;
  picture.cells.top = (rows - picture.cells.rows) / 2;
  return picture;
}

}  // namespace platform
