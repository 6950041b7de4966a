// The 4 × 4 block interpolator of the fine grid's 16-bit GridCells (angle
// byte low, depth byte high, no fraction).
#pragma once

#include <cstdint>

#include "render/separate_axes.h"
#include "render/wrap_delta.h"
#include "screen/seg_buffer.h"

namespace render {

// Steps of one byte coordinate from its values at the four corners. Every
// WrapDelta is a multiple of 64, so the quarter of the step change is exact.
inline AxisSteps QuarterSteps(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
  const int16_t step = WrapDelta(tl, tr);
  const int16_t bottomStep = WrapDelta(bl, br);
  return AxisSteps{uint16_t(tl << 8), uint16_t(step),
                   uint16_t(int16_t(uint16_t(bottomStep - step)) >> 2),
                   uint16_t(WrapDelta(tl, bl))};
}

// The steps of both coordinates of the block whose top-left cell is at
// `cell` in `grid`.
struct Block4Steps {
  AxisSteps angle, depth;
};
inline Block4Steps Block4StepsAt(SegBuffer grid, uint16_t cell) {
  // Two neighbouring cells in one word: TL angle, TL depth, TR angle, TR depth.
  const uint32_t top = grid.Read32(cell);
  const uint32_t bottom = grid.Read32(uint16_t(cell + 256));
  return Block4Steps{
      QuarterSteps(uint8_t(top), uint8_t(top >> 16), uint8_t(bottom), uint8_t(bottom >> 16)),
      QuarterSteps(uint8_t(top >> 8), uint8_t(top >> 24), uint8_t(bottom >> 8),
                   uint8_t(bottom >> 24))};
}

// Draws the 16 pixels of block (blockCol 0..79, blockRow 0..49): columns
// 4 × blockCol .. + 3 and rows 4 × blockRow .. + 3 of `frame`, nothing else.
// Steps are wrapped byte differences (WrapDelta), interpolated in 8.8.
void FillBlock4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                  SegBuffer frame);

}  // namespace render
