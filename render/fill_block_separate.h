// The block interpolators of the separate fill: 32-bit GridCells with the
// angle in the low half and the depth in the high half, each coordinate in
// its own accumulator; 8 × 8 blocks of the coarse grid, and 4 × 4 blocks of
// the fine grid.
#pragma once

#include <cstdint>

#include "pc/seg_buffer.h"

namespace render {

// Draws the 64 pixels of block (blockCol 0..39, blockRow 0..24): columns
// 8 × blockCol .. + 7 and rows 8 × blockRow .. + 7 of `frame`, nothing else.
// Each coordinate runs from the top-left cell by eighths of the wrapped
// differences to the other corners, so it goes the short way round the seam.
void FillBlockSeparate8x8(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                          SegBuffer frame);

// As FillBlockSeparate8x8 for the 16 pixels of block (blockCol 0..79, blockRow
// 0..49) of the fine grid, whose rows of 81 cells are 512 bytes apart: each
// step a quarter of the wrapped difference.
void FillBlockSeparate4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                          SegBuffer frame);

}  // namespace render
