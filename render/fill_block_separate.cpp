#include "render/fill_block_separate.h"

#include "render/grid_cell.h"
#include "render/separate_axes.h"

namespace render {

namespace {

// The block of kWidth × kWidth pixels at (blockCol, blockRow) from 32-bit
// cells with the angle in the low half, in grid rows of kRowBytes.
template <int kWidth, uint16_t kRowBytes>
void FillSeparate(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                  SegBuffer frame) {
  const uint16_t out = uint16_t((blockRow * 320 + blockCol) * kWidth);
  const uint16_t cell = uint16_t(blockRow * kRowBytes + blockCol * 4);
  const uint32_t tl = grid.Read32(cell);
  const uint32_t tr = grid.Read32(uint16_t(cell + 4));
  const uint32_t bl = grid.Read32(uint16_t(cell + kRowBytes));
  const uint32_t br = grid.Read32(uint16_t(cell + kRowBytes + 4));
  // Angle in the low half, depth in the high half.
  const AxisSteps angle =
      CornerSteps<kWidth>(uint16_t(tl), uint16_t(tr), uint16_t(bl), uint16_t(br));
  const AxisSteps depth = CornerSteps<kWidth>(uint16_t(tl >> 16), uint16_t(tr >> 16),
                                              uint16_t(bl >> 16), uint16_t(br >> 16));
  DrawSeparateAxes<kWidth>(angle, depth, texture, frame, out);
}

}  // namespace

void FillBlockSeparate8x8(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                          SegBuffer frame) {
  FillSeparate<8, GridRowBytes(41, CellFormat::kAngleLow)>(blockCol, blockRow, texture, grid,
                                                           frame);
}

void FillBlockSeparate4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                          SegBuffer frame) {
  FillSeparate<4, GridRowBytes(81, CellFormat::kAngleLow)>(blockCol, blockRow, texture, grid,
                                                           frame);
}

}  // namespace render
