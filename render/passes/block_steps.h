// The steps of a block of every fill (render/fill.h) of 32-bit cells, and of
// the 8 × 8 blocks of byte cells, as PackedCoords (angle high, depth low),
// for the whole-frame passes that form each pixel's coordinates from them.
#pragma once

#include <cstdint>

#include "pc/seg_buffer.h"
#include "render/fill.h"
#include "render/fill_block_bytes.h"
#include "render/fixed_point.h"

namespace render {

// A block's top-left PackedCoord and steps: pixel (c, r) has
// tl + r × v + c × (h + r × dh), per 16-bit half (AddsPerHalf) or modulo 2^32.
struct BlockSteps {
  uint32_t tl, h, v, dh;
};

// The steps of the block whose top-left cell is at `cell` in `grid`, for
// blocks kWidth pixels wide (the 8 × 8 blocks of the coarse grid, or the
// 4 × 4 blocks of the fine grid) and grid rows kRowBytes apart (byte cells:
// 8 × 8 blocks, rows of 256 bytes).
template <BlockFill kKind, int kWidth = 8, uint16_t kRowBytes = 256>
[[gnu::always_inline]] inline BlockSteps StepsAt(SegBuffer grid, uint16_t cell) {
  if constexpr (CellsOf(kKind) == CellFormat::kBytes) {
    static_assert(kWidth == 8 && kRowBytes == 256 && !StepsOfPackedCorners(kKind),
                  "byte cells: 8 × 8 blocks, steps of their own differences");
    const ByteBlockSteps s = ByteStepsAt<8>(grid, cell);
    return BlockSteps{Pack(s.angle.rowStart, s.depth.rowStart), Pack(s.angle.step, s.depth.step),
                      Pack(s.angle.rowStep, s.depth.rowStep),
                      Pack(s.angle.stepChange, s.depth.stepChange)};
  }
  uint32_t tl = grid.Read32(cell), tr = grid.Read32(uint16_t(cell + 4));
  uint32_t bl = grid.Read32(uint16_t(cell + kRowBytes));
  uint32_t br = grid.Read32(uint16_t(cell + kRowBytes + 4));
  if constexpr (CellsOf(kKind) == CellFormat::kAngleLow) {
    tl = SwapHalves(tl), tr = SwapHalves(tr), bl = SwapHalves(bl), br = SwapHalves(br);
  }
  if constexpr (StepsOfPackedCorners(kKind)) {
    const uint32_t h = StepOverHalves<kWidth>(tr - tl);
    return BlockSteps{tl, h, StepOverHalves<kWidth>(bl - tl),
                      StepOverHalves<kWidth>(StepOverHalves<kWidth>(br - bl) - h)};
  } else {
    const auto steps = [](uint32_t p, uint32_t q) {
      return Pack(StepOver<kWidth>(AngleHalf(p), AngleHalf(q)),
                  StepOver<kWidth>(DepthHalf(p), DepthHalf(q)));
    };
    const uint32_t h = steps(tl, tr);
    return BlockSteps{tl, h, steps(tl, bl), steps(h, steps(bl, br))};
  }
}

}  // namespace render
