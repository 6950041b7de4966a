// TracerConfig: what one tracer (a program's, or a recipe's: render/recipe.h)
// does differently, as data.
#pragma once

#include <cstdint>

#include "render/camera.h"
#include "render/fill.h"
#include "render/grid_cell.h"

namespace render {

struct TracerConfig {
  int16_t blockSize;      // pixels per block side (8 or 4); the grid has one point per block corner
  int16_t forwardCol;     // grid column and row the camera's forward ray passes through:
  int16_t forwardRow;     //   grid point (i, j) casts the ray (j − forwardCol, i − forwardRow, 128)
  bool normaliseRays;     // divide each ray by its length before turning it into world space
  AngleBase angleBase;    // how the camera's angles follow time
  CellFormat cellFormat;  // width and layout of a GridCell: the fill's cells
  BlockFill fill;         // how the blocks are filled between the cells

  constexpr int16_t BlockCols() const { return int16_t(320 / blockSize); }
  constexpr int16_t BlockRows() const { return int16_t(200 / blockSize); }
  constexpr int16_t GridCols() const { return int16_t(BlockCols() + 1); }
  constexpr int16_t GridRows() const { return int16_t(BlockRows() + 1); }
  constexpr uint16_t RowBytes() const { return GridRowBytes(GridCols(), cellFormat); }
};

}  // namespace render
