// The block interpolators of the bytes fill: 16-bit GridCells (angle byte
// low, depth byte high, no fraction); 4 × 4 blocks of the fine grid, and
// 8 × 8 blocks of the coarse grid.
#pragma once

#include <cstdint>

#include "pc/seg_buffer.h"
#include "render/separate_axes.h"
#include "render/wrap_delta.h"

namespace render {

// Steps of one byte coordinate across a block kWidth pixels wide from its
// values at the four corners. Every WrapStep is a multiple of 256 / kWidth,
// so the kWidth-th of the step change is exact.
template <int kWidth>
constexpr AxisSteps ByteSteps(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
  const int16_t step = WrapStep<kWidth>(tl, tr);
  const int16_t bottomStep = WrapStep<kWidth>(bl, br);
  return AxisSteps{uint16_t(tl << 8), uint16_t(step),
                   StepOver<kWidth>(uint16_t(step), uint16_t(bottomStep)),
                   uint16_t(WrapStep<kWidth>(tl, bl))};
}

// The steps of both coordinates of the block whose top-left cell is at
// `cell` in `grid`.
struct ByteBlockSteps {
  AxisSteps angle, depth;
};
template <int kWidth = 4>
inline ByteBlockSteps ByteStepsAt(SegBuffer grid, uint16_t cell) {
  // Two neighbouring cells in one word: TL angle, TL depth, TR angle, TR depth.
  const uint32_t top = grid.Read32(cell);
  const uint32_t bottom = grid.Read32(uint16_t(cell + 256));
  return ByteBlockSteps{ByteSteps<kWidth>(uint8_t(top), uint8_t(top >> 16), uint8_t(bottom),
                                          uint8_t(bottom >> 16)),
                        ByteSteps<kWidth>(uint8_t(top >> 8), uint8_t(top >> 24),
                                          uint8_t(bottom >> 8), uint8_t(bottom >> 24))};
}

// Draws the 16 pixels of block (blockCol 0..79, blockRow 0..49): columns
// 4 × blockCol .. + 3 and rows 4 × blockRow .. + 3 of `frame`, nothing else.
// Steps are wrapped byte differences (WrapDelta), interpolated in 8.8.
void FillBlockBytes4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                       SegBuffer frame);

// As FillBlockBytes4x4 for the 64 pixels of block (blockCol 0..39, blockRow
// 0..24) of the coarse grid of byte cells: each step an eighth of the
// wrapped difference (WrapStep<8>).
void FillBlockBytes8x8(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                       SegBuffer frame);

}  // namespace render
