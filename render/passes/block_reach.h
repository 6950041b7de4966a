// The texture rows and columns an 8 × 8 block's texels lie in, bounded from
// its steps alone, for the passes that look a block's texels up in a window
// of the texture instead of fetching them one by one.
#pragma once

#include <algorithm>
#include <cstdint>

#include "render/fixed_point.h"
#include "render/passes/block_steps.h"

namespace render {

// The lowest and highest value of c0 + c × hc + r × vc + c × r × dc over the
// block's pixels (c, r in 0..7): a bilinear function takes its extremes at
// the corners.
struct CornerRange {
  int64_t low, high;
};
[[gnu::always_inline]] inline CornerRange RangeOverBlock(int64_t c0, int64_t hc, int64_t vc,
                                                        int64_t dc) {
  const int64_t right = c0 + 7 * hc, bottom = c0 + 7 * vc, last = bottom + 7 * hc + 49 * dc;
  return CornerRange{std::min(std::min(c0, right), std::min(bottom, last)),
                     std::max(std::max(c0, right), std::max(bottom, last))};
}

// Every texel of the block lies in texture rows firstRow, firstRow + 1, …,
// firstRow + rows − 1 (taken modulo 256) and in columns firstCol ..
// firstCol + cols − 1, those taken modulo 256 too: a block whose columns run
// round a row's end has firstCol + cols > 256.
struct BlockReach {
  int firstRow, firstCol;  // texels, 0..255
  int64_t rows, cols;      // at least 1
};

// The depth half is exact in every kind of addition; the angle's integer
// byte is bits 24..31 of the 32-bit sums (carries included) or of its own
// 16-bit sums.
template <BlockFill kKind>
[[gnu::always_inline]] inline BlockReach ReachOf(const BlockSteps& s) {
  const CornerRange depth = RangeOverBlock(DepthHalf(s.tl), int16_t(DepthHalf(s.h)),
                                           int16_t(DepthHalf(s.v)), int16_t(DepthHalf(s.dh)));
  int64_t rowLow, rowHigh;
  if constexpr (AddsPerHalf(kKind)) {
    const CornerRange angle = RangeOverBlock(AngleHalf(s.tl), int16_t(AngleHalf(s.h)),
                                             int16_t(AngleHalf(s.v)), int16_t(AngleHalf(s.dh)));
    rowLow = angle.low >> 8, rowHigh = angle.high >> 8;
  } else {
    const CornerRange packed = RangeOverBlock(s.tl, int32_t(s.h), int32_t(s.v), int32_t(s.dh));
    rowLow = packed.low >> 24, rowHigh = packed.high >> 24;
  }
  return BlockReach{int(rowLow & 255), int(depth.low >> 8) & 255, rowHigh - rowLow + 1,
                    (depth.high >> 8) - (depth.low >> 8) + 1};
}

}  // namespace render
