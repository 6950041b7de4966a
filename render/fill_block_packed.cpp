#include "render/fill_block_packed.h"

#include "render/fixed_point.h"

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

Corners ReadCorners(SegBuffer grid, uint16_t cellOffset) {
  return Corners{grid.Read32(cellOffset), grid.Read32(uint16_t(cellOffset + 4)),
                 grid.Read32(uint16_t(cellOffset + 256)), grid.Read32(uint16_t(cellOffset + 260))};
}

// Each coordinate's steps formed in 16 bits on its own, then packed.
PackedSteps StepsPerHalf(const Corners& k) {
  const uint32_t step = Pack(Eighth(AngleHalf(k.tl), AngleHalf(k.tr)),
                             Eighth(DepthHalf(k.tl), DepthHalf(k.tr)));
  const uint16_t bottomAngle = Eighth(AngleHalf(k.bl), AngleHalf(k.br));
  const uint16_t bottomDepth = Eighth(DepthHalf(k.bl), DepthHalf(k.br));
  return PackedSteps{step,
                     Pack(Eighth(AngleHalf(step), bottomAngle), Eighth(DepthHalf(step), bottomDepth)),
                     Pack(Eighth(AngleHalf(k.tl), AngleHalf(k.bl)),
                          Eighth(DepthHalf(k.tl), DepthHalf(k.bl)))};
}

// Steps from 32-bit differences of the packed corners (borrows included).
PackedSteps StepsFromPackedDifferences(const Corners& k) {
  const uint32_t step = EighthOfHalves(k.tr - k.tl);
  const uint32_t bottomStep = EighthOfHalves(k.br - k.bl);
  return PackedSteps{step, EighthOfHalves(bottomStep - step), EighthOfHalves(k.bl - k.tl)};
}

void DrawPacked(uint32_t rowStart, PackedSteps s, SegBuffer texture, SegBuffer frame,
                uint16_t out) {
  for (int r = 0; r < 8; ++r) {
    uint32_t p = rowStart;
    for (int c = 0; c < 8; ++c) {
      // Angle byte (bits 24..31) selects the texture row, depth byte (8..15) the column.
      frame[out] = texture[uint16_t((p >> 16 & 0xFF00) | (p >> 8 & 0x00FF))];
      p += s.step;
      ++out;
    }
    rowStart += s.rowStep;
    s.step += s.stepChange;
    out += 320 - 8;
  }
}

}  // namespace

void FillBlockPackedSwapped(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                            SegBuffer frame, uint16_t pixelOffset) {
  Corners k = ReadCorners(grid, cellOffset);
  k = Corners{SwapHalves(k.tl), SwapHalves(k.tr), SwapHalves(k.bl), SwapHalves(k.br)};
  DrawPacked(k.tl, StepsPerHalf(k), texture, frame, pixelOffset);
}

void FillBlockPacked(SegBuffer texture, SegBuffer grid, uint16_t cellOffset, SegBuffer frame,
                     uint16_t pixelOffset) {
  const Corners k = ReadCorners(grid, cellOffset);
  DrawPacked(k.tl, StepsPerHalf(k), texture, frame, pixelOffset);
}

void FillBlockPackedBorrow(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                           SegBuffer frame, uint16_t pixelOffset) {
  const Corners k = ReadCorners(grid, cellOffset);
  DrawPacked(k.tl, StepsFromPackedDifferences(k), texture, frame, pixelOffset);
}

}  // namespace render
