#include "render/fill_block_bytes.h"

namespace render {

namespace {

// The block of kWidth × kWidth pixels at (blockCol, blockRow) from byte
// cells, in grid rows of 256 bytes.
template <int kWidth>
void FillBytes(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
               SegBuffer frame) {
  const uint16_t out = uint16_t((blockRow * 320 + blockCol) * kWidth);
  const uint16_t cell = uint16_t(blockRow * 256 + blockCol * 2);
  const ByteBlockSteps steps = ByteStepsAt<kWidth>(grid, cell);
  DrawSeparateAxes<kWidth>(steps.angle, steps.depth, texture, frame, out);
}

}  // namespace

void FillBlockBytes4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                       SegBuffer frame) {
  FillBytes<4>(blockCol, blockRow, texture, grid, frame);
}

void FillBlockBytes8x8(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                       SegBuffer frame) {
  FillBytes<8>(blockCol, blockRow, texture, grid, frame);
}

}  // namespace render
