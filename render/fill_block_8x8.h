// The 8 × 8 block interpolator of 32-bit GridCells with the angle in the low
// half and the depth in the high half.
#pragma once

#include <cstdint>

#include "screen/seg_buffer.h"

namespace render {

// Draws the 64 pixels of block (blockCol 0..39, blockRow 0..24): columns
// 8 × blockCol .. + 7 and rows 8 × blockRow .. + 7 of `frame`, nothing else.
// Each coordinate runs from the top-left cell by eighths of the wrapped
// differences to the other corners, so it goes the short way round the seam.
void FillBlock8x8(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                  SegBuffer frame);

}  // namespace render
