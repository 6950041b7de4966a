#include "render/passes/blocks_portable.h"

#include <cstdint>
#include <variant>

#include "render/fill_block_4x4.h"
#include "render/fill_block_8x8.h"
#include "render/fill_block_packed.h"
#include "render/passes/block_steps.h"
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

// An 8 × 8 block of 32-bit PackedCoord additions at `out`.
inline void DrawPacked(const BlockSteps& s, SegBuffer texture, uint8_t* out) {
  uint32_t rowStart = s.tl, step = s.h;
#pragma GCC unroll 1
  for (int r = 0; r < 8; ++r, out += 320) {
    uint32_t p = rowStart;
    for (int c = 0; c < 8; ++c, p += step) out[c] = texture[TexelOf(p)];
    rowStart += s.v;
    step += s.dh;
  }
}

template <BlockKind kKind>
void Pass8(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 25; ++blockRow) {
    for (int blockCol = 0; blockCol < 40; ++blockCol) {
      const BlockSteps s = StepsAt<kKind>(grid, uint16_t(blockRow * 256 + blockCol * 4));
      uint8_t* out = &frame[uint16_t(blockRow * 2560 + blockCol * 8)];
      if constexpr (AddsPerHalf(kKind)) {
        const auto axis = [](uint16_t tl, uint16_t h, uint16_t v, uint16_t dh) {
          return AxisSteps{tl, h, dh, v};
        };
        DrawAxes<8>(axis(AngleHalf(s.tl), AngleHalf(s.h), AngleHalf(s.v), AngleHalf(s.dh)),
                    axis(DepthHalf(s.tl), DepthHalf(s.h), DepthHalf(s.v), DepthHalf(s.dh)),
                    texture, out);
      } else {
        DrawPacked(s, texture, out);
      }
    }
  }
}

void Pass4(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 50; ++blockRow) {
    for (int blockCol = 0; blockCol < 80; ++blockCol) {
      const Block4Steps s = Block4StepsAt(grid, uint16_t(blockRow * 256 + blockCol * 2));
      DrawAxes<4>(s.angle, s.depth, texture, &frame[uint16_t(blockRow * 1280 + blockCol * 4)]);
    }
  }
}

}  // namespace

FramePass PortablePassFor(const BlockInterpolator& fill) {
  if (const auto* f = std::get_if<FillBlockAtIndex>(&fill)) {
    if (*f == FillBlock8x8) return Pass8<BlockKind::kSeparate>;
    if (*f == FillBlock4x4) return Pass4;
    return nullptr;
  }
  const FillBlockAtOffsets f = std::get<FillBlockAtOffsets>(fill);
  if (f == FillBlockPackedSwapped) return Pass8<BlockKind::kPackedSwapped>;
  if (f == FillBlockPacked) return Pass8<BlockKind::kPacked>;
  if (f == FillBlockPackedBorrow) return Pass8<BlockKind::kBorrow>;
  return nullptr;
}

}  // namespace render
