#include "render/passes/blocks_portable.h"

#include <cstdint>

#include "render/fill.h"
#include "render/fill_block_bytes.h"
#include "render/grid_cell.h"
#include "render/passes/block_steps.h"
#include "render/passes/every_fill.h"
#include "render/separate_axes.h"

namespace render {

namespace {

// The Texture offset of a PackedCoord: angle byte (bits 24..31) × 256 +
// depth byte (bits 8..15).
inline uint16_t TexelOf(uint32_t p) { return uint16_t((p >> 16 & 0xFF00) | (p >> 8 & 0xFF)); }

// A block of kSize × kSize pixels with each coordinate in its own 16-bit
// accumulator, as DrawSeparateAxes draws it, at `out` (320 bytes a row).
// Both accumulators share one 64-bit word, the angle in bits 32..47 and the
// depth in bits 0..15: one addition advances both, and the depth's carries
// collect in bits 16..31 (at most one an addition, far fewer than 65536 in
// a block), never reaching the angle.
template <int kSize>
inline void DrawAxes(const AxisSteps& angle, const AxisSteps& depth, SegBuffer texture,
                     uint8_t* out) {
  const auto both = [](uint16_t a, uint16_t d) { return uint64_t(a) << 32 | d; };
  uint64_t rowStart = both(angle.rowStart, depth.rowStart), step = both(angle.step, depth.step);
  const uint64_t rowStep = both(angle.rowStep, depth.rowStep);
  const uint64_t stepChange = both(angle.stepChange, depth.stepChange);
#pragma GCC unroll 4
  for (int r = 0; r < kSize; ++r, out += 320) {
    uint64_t x = rowStart;
    for (int c = 0; c < kSize; ++c, x += step) {
      out[c] = texture[uint16_t((x >> 32 & 0xFF00) | (x >> 8 & 0xFF))];
    }
    rowStart += rowStep;
    step += stepChange;
  }
}

// A block of kSize × kSize pixels of 32-bit PackedCoord additions at `out`.
template <int kSize>
inline void DrawPacked(const BlockSteps& s, SegBuffer texture, uint8_t* out) {
  uint32_t rowStart = s.tl, step = s.h;
#pragma GCC unroll 1
  for (int r = 0; r < kSize; ++r, out += 320) {
    uint32_t p = rowStart;
    for (int c = 0; c < kSize; ++c, p += step) out[c] = texture[TexelOf(p)];
    rowStart += s.v;
    step += s.dh;
  }
}

// The blocks of 32-bit cells kWidth pixels wide: 8 × 8 on the coarse grid,
// 4 × 4 on the fine grid.
template <BlockFill kKind, int kWidth>
void PassOf32BitCells(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  constexpr int kCols = 320 / kWidth, kRows = 200 / kWidth;
  constexpr uint16_t kRowBytes = GridRowBytes(kCols + 1, CellFormat::kDepthLow);
  for (int blockRow = 0; blockRow < kRows; ++blockRow) {
    for (int blockCol = 0; blockCol < kCols; ++blockCol) {
      const BlockSteps s =
          StepsAt<kKind, kWidth, kRowBytes>(grid, uint16_t(blockRow * kRowBytes + blockCol * 4));
      uint8_t* out = &frame[uint16_t((blockRow * 320 + blockCol) * kWidth)];
      if constexpr (AddsPerHalf(kKind)) {
        const auto axis = [](uint16_t tl, uint16_t h, uint16_t v, uint16_t dh) {
          return AxisSteps{tl, h, dh, v};
        };
        DrawAxes<kWidth>(axis(AngleHalf(s.tl), AngleHalf(s.h), AngleHalf(s.v), AngleHalf(s.dh)),
                         axis(DepthHalf(s.tl), DepthHalf(s.h), DepthHalf(s.v), DepthHalf(s.dh)),
                         texture, out);
      } else {
        DrawPacked<kWidth>(s, texture, out);
      }
    }
  }
}

// The blocks of byte cells kWidth pixels wide: 4 × 4 on the fine grid, 8 × 8
// on the coarse grid.
template <int kWidth>
void PassOfByteCells(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 200 / kWidth; ++blockRow) {
    for (int blockCol = 0; blockCol < 320 / kWidth; ++blockCol) {
      const ByteBlockSteps s = ByteStepsAt<kWidth>(grid, uint16_t(blockRow * 256 + blockCol * 2));
      DrawAxes<kWidth>(s.angle, s.depth, texture,
                       &frame[uint16_t((blockRow * 320 + blockCol) * kWidth)]);
    }
  }
}

// Every fill's pass on the coarse grid and on the fine grid.
template <BlockFill kFill, int kWidth>
void PortablePass(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  if constexpr (CellsOf(kFill) == CellFormat::kBytes) {
    static_assert(AddsPerHalf(kFill) && !StepsOfPackedCorners(kFill), "the passes draw byte cells with steps of their own differences, added per coordinate");
    PassOfByteCells<kWidth>(texture, grid, frame);
  } else {
    PassOf32BitCells<kFill, kWidth>(texture, grid, frame);
  }
}
constexpr auto kCoarsePasses =
    ForEveryFill([](auto fill) -> FramePass { return PortablePass<decltype(fill)::value, 8>; });
constexpr auto kFinePasses =
    ForEveryFill([](auto fill) -> FramePass { return PortablePass<decltype(fill)::value, 4>; });

}  // namespace

FramePass PortablePassFor(BlockFill fill, int16_t blockSize) {
  return (blockSize == 8 ? kCoarsePasses : kFinePasses)[size_t(fill)];
}

}  // namespace render
