#include "render/fill_block_packed.h"

#include "render/fixed_point.h"
#include "render/grid_cell.h"

namespace render {

namespace {

struct Corners {
  uint32_t tl, tr, bl, br;
};

struct PackedSteps {
  uint32_t step;        // change per pixel along the current row
  uint32_t stepChange;  // change of `step` from one row to the next
  uint32_t rowStep;     // change of the row start from one row to the next
};

// The corners of the block whose top-left cell is at `cellOffset`, in grid
// rows of kRowBytes.
template <uint16_t kRowBytes>
Corners ReadCorners(SegBuffer grid, uint16_t cellOffset) {
  return Corners{grid.Read32(cellOffset), grid.Read32(uint16_t(cellOffset + 4)),
                 grid.Read32(uint16_t(cellOffset + kRowBytes)),
                 grid.Read32(uint16_t(cellOffset + kRowBytes + 4))};
}

// Cells with the angle low as PackedCoords: each cell's halves exchanged.
Corners AngleHigh(const Corners& k) {
  return Corners{SwapHalves(k.tl), SwapHalves(k.tr), SwapHalves(k.bl), SwapHalves(k.br)};
}

// Each coordinate's steps formed in 16 bits on its own, then packed.
template <int kWidth>
PackedSteps StepsPerHalf(const Corners& k) {
  const auto steps = [](uint32_t p, uint32_t q) {
    return Pack(StepOver<kWidth>(AngleHalf(p), AngleHalf(q)),
                StepOver<kWidth>(DepthHalf(p), DepthHalf(q)));
  };
  const uint32_t step = steps(k.tl, k.tr);
  return PackedSteps{step, steps(step, steps(k.bl, k.br)), steps(k.tl, k.bl)};
}

// Steps from 32-bit differences of the packed corners (borrows included).
template <int kWidth>
PackedSteps StepsFromPackedDifferences(const Corners& k) {
  const uint32_t step = StepOverHalves<kWidth>(k.tr - k.tl);
  const uint32_t bottomStep = StepOverHalves<kWidth>(k.br - k.bl);
  return PackedSteps{step, StepOverHalves<kWidth>(bottomStep - step),
                     StepOverHalves<kWidth>(k.bl - k.tl)};
}

template <int kWidth>
void DrawPacked(uint32_t rowStart, PackedSteps s, SegBuffer texture, SegBuffer frame,
                uint16_t out) {
  for (int r = 0; r < kWidth; ++r) {
    uint32_t p = rowStart;
    for (int c = 0; c < kWidth; ++c) {
      // Angle byte (bits 24..31) selects the texture row, depth byte (8..15) the column.
      frame[out] = texture[uint16_t((p >> 16 & 0xFF00) | (p >> 8 & 0x00FF))];
      p += s.step;
      ++out;
    }
    rowStart += s.rowStep;
    s.step += s.stepChange;
    out += 320 - kWidth;
  }
}

constexpr uint16_t kCoarseRowBytes = GridRowBytes(41, CellFormat::kDepthLow);
constexpr uint16_t kFineRowBytes = GridRowBytes(81, CellFormat::kDepthLow);

}  // namespace

void FillBlockPackedAngleLow8x8(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset) {
  const Corners k = AngleHigh(ReadCorners<kCoarseRowBytes>(grid, cellOffset));
  DrawPacked<8>(k.tl, StepsPerHalf<8>(k), texture, frame, pixelOffset);
}

void FillBlockPackedDepthLow8x8(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset) {
  const Corners k = ReadCorners<kCoarseRowBytes>(grid, cellOffset);
  DrawPacked<8>(k.tl, StepsPerHalf<8>(k), texture, frame, pixelOffset);
}

void FillBlockPackedBorrow8x8(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                              SegBuffer frame, uint16_t pixelOffset) {
  const Corners k = ReadCorners<kCoarseRowBytes>(grid, cellOffset);
  DrawPacked<8>(k.tl, StepsFromPackedDifferences<8>(k), texture, frame, pixelOffset);
}

void FillBlockPackedAngleLow4x4(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset) {
  const Corners k = AngleHigh(ReadCorners<kFineRowBytes>(grid, cellOffset));
  DrawPacked<4>(k.tl, StepsPerHalf<4>(k), texture, frame, pixelOffset);
}

void FillBlockPackedDepthLow4x4(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset) {
  const Corners k = ReadCorners<kFineRowBytes>(grid, cellOffset);
  DrawPacked<4>(k.tl, StepsPerHalf<4>(k), texture, frame, pixelOffset);
}

void FillBlockPackedBorrow4x4(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                              SegBuffer frame, uint16_t pixelOffset) {
  const Corners k = ReadCorners<kFineRowBytes>(grid, cellOffset);
  DrawPacked<4>(k.tl, StepsFromPackedDifferences<4>(k), texture, frame, pixelOffset);
}

}  // namespace render
