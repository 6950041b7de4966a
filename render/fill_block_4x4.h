// The 4 × 4 block interpolator of the fine grid's 16-bit GridCells (angle
// byte low, depth byte high, no fraction).
#pragma once

#include <cstdint>

#include "screen/seg_buffer.h"

namespace render {

// Draws the 16 pixels of block (blockCol 0..79, blockRow 0..49): columns
// 4 × blockCol .. + 3 and rows 4 × blockRow .. + 3 of `frame`, nothing else.
// Steps are wrapped byte differences (WrapDelta), interpolated in 8.8.
void FillBlock4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                  SegBuffer frame);

}  // namespace render
