// The steps of a row of 8 × 8 blocks of the coarse grid, for the passes that
// draw those blocks from their steps (texture windows and tables): all of
// the row's at once, as StepsAt forms them, in SSE2 lanes (four blocks of
// 32-bit cells to a register, eight of byte cells), instead of block by
// block in scalars. Included only where those lanes exist
// (TUNNEL_FILL_BLOCK_SSE2).
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "pc/seg_buffer.h"
#include "render/passes/block_steps.h"
#include "render/passes/lanes_sse2.h"

namespace render {

// The blocks of a block row, each's steps (as BlockSteps): kCount blocks,
// 40 of the coarse grid or 80 of the fine one.
template <int kCount>
struct StepsOfBlocks {
  static constexpr int kBlocks = kCount;
  alignas(64) uint32_t tl[kBlocks], h[kBlocks], v[kBlocks], dh[kBlocks];
  BlockSteps At(int col) const { return BlockSteps{tl[col], h[col], v[col], dh[col]}; }
};
using RowSteps = StepsOfBlocks<40>;

// The steps of block row `blockRow` of a grid of byte cells, blocks kWidth
// pixels wide: the coarse grid (41 cells of 2 bytes a grid row) or the fine
// one (81), rows 256 bytes apart; the loads stay inside each row.
template <int kWidth = 8, int kCount = 40>
[[gnu::always_inline]] inline void ByteStepsOfRow(SegBuffer grid, int blockRow,
                                                  StepsOfBlocks<kCount>& out) {
  static_assert(kWidth * kCount == 320);
  const auto load = [&](int offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&grid[uint16_t(offset)]));
  };
  // Low and high byte of each 16-bit lane, sign-extended.
  const auto lowBytes = [](__m128i x) { return _mm_srai_epi16(_mm_slli_epi16(x, 8), 8); };
  const auto highBytes = [](__m128i x) { return _mm_srai_epi16(x, 8); };
  const auto store = [](uint32_t* to, __m128i angle, __m128i depth) {
    _mm_store_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(depth, angle));
    _mm_store_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(depth, angle));
  };
  for (int first = 0; first < kCount; first += 8) {
    // Cells first .. first + 7 of the top and bottom grid rows and their
    // right-hand neighbours: angle byte low, depth byte high.
    const int top = blockRow * 256 + 2 * first, bottom = top + 256;
    const __m128i tl = load(top), tr = load(top + 2), bl = load(bottom), br = load(bottom + 2);
    const __m128i along = _mm_sub_epi8(tr, tl), alongBottom = _mm_sub_epi8(br, bl);
    const __m128i down = _mm_sub_epi8(bl, tl);
    // ByteSteps<kWidth> of each coordinate: every WrapStep is a multiple of
    // 256 / kWidth, so the kWidth-th of the step change is exact.
    const auto steps = [](__m128i a, __m128i b, __m128i d, __m128i* step, __m128i* change,
                          __m128i* rowStep) {
      *step = WrapSteps<kWidth>(a);
      *change = _mm_srai_epi16(_mm_sub_epi16(WrapSteps<kWidth>(b), *step), kWidth == 8 ? 3 : 2);
      *rowStep = WrapSteps<kWidth>(d);
    };
    __m128i angleStep, angleChange, angleDown, depthStep, depthChange, depthDown;
    steps(lowBytes(along), lowBytes(alongBottom), lowBytes(down), &angleStep, &angleChange,
          &angleDown);
    steps(highBytes(along), highBytes(alongBottom), highBytes(down), &depthStep, &depthChange,
          &depthDown);
    store(out.tl + first, _mm_slli_epi16(tl, 8),
          _mm_and_si128(tl, _mm_set1_epi16(int16_t(0xFF00))));
    store(out.h + first, angleStep, depthStep);
    store(out.v + first, angleDown, depthDown);
    store(out.dh + first, angleChange, depthChange);
  }
}

// The steps of block row `blockRow` of a grid of 32-bit cells, four blocks
// at a time, as StepsAt<kKind, kWidth> forms them: the coarse grid (41 cells
// of 4 bytes a grid row, rows 256 bytes apart) or the fine one (81, rows
// 512 bytes apart).
template <BlockFill kKind, int kWidth = 8, int kCount = 40>
[[gnu::always_inline]] inline void StepsOfRow32(SegBuffer grid, int blockRow,
                                                StepsOfBlocks<kCount>& out) {
  static_assert(kWidth * kCount == 320);
  constexpr int kRowBytes = kWidth == 8 ? 256 : 512;
  const auto load = [&](int offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&grid[uint16_t(offset)]));
  };
  const auto step = [](__m128i p, __m128i q) {
    return _mm_srai_epi16(StepsOfPackedCorners(kKind) ? _mm_sub_epi32(q, p) : _mm_sub_epi16(q, p),
                          kWidth == 8 ? 3 : 2);
  };
  for (int first = 0; first < kCount; first += 4) {
    const int top = blockRow * kRowBytes + 4 * first;
    __m128i tl = load(top), tr = load(top + 4);
    __m128i bl = load(top + kRowBytes), br = load(top + kRowBytes + 4);
    if constexpr (CellsOf(kKind) == CellFormat::kAngleLow) {
      const auto swap = [](__m128i c) {
        return _mm_or_si128(_mm_slli_epi32(c, 16), _mm_srli_epi32(c, 16));
      };
      tl = swap(tl), tr = swap(tr), bl = swap(bl), br = swap(br);
    }
    const __m128i h = step(tl, tr);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.tl + first), tl);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.h + first), h);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.v + first), step(tl, bl));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.dh + first), step(h, step(bl, br)));
  }
}

// StepsAt<kKind> of the blocks of block row `blockRow`, formed together.
template <BlockFill kKind>
class BlockRowSteps {
 public:
  BlockRowSteps(SegBuffer grid, int blockRow) {
    if constexpr (CellsOf(kKind) == CellFormat::kBytes) {
      ByteStepsOfRow(grid, blockRow, steps_);
    } else {
      StepsOfRow32<kKind>(grid, blockRow, steps_);
    }
  }
  [[gnu::always_inline]] BlockSteps At(int blockCol) const { return steps_.At(blockCol); }

 private:
  RowSteps steps_;
};

}  // namespace render
