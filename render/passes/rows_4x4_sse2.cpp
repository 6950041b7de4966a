#include "render/passes/rows_4x4_sse2.h"

#include "render/passes/blocks_sse2.h"

#if defined(TUNNEL_FILL_BLOCK_SSE2)

#include <emmintrin.h>

#include <cstdint>
#include <variant>

#include "render/passes/lanes_sse2.h"

namespace render {

namespace {

// Grid and frame: 80 × 50 blocks, 81 cells of 2 bytes a grid row.
constexpr int kBlockCols = 80, kBlockRows = 50, kLanes = 8;

// One coordinate's steps for eight blocks, a block to a lane (as QuarterSteps).
struct LaneSteps {
  __m128i rowStart, step, stepChange, rowStep;
};

// From the wrapped byte differences along the top, along the bottom and
// down the left side, each as a signed 16-bit lane, and the top-left
// coordinate × 256.
LaneSteps StepsOf(__m128i start, __m128i along, __m128i alongBottom, __m128i down) {
  const __m128i step = WrapDeltas(along);
  // Every WrapDelta is a multiple of 64, so the quarter is exact.
  const __m128i stepChange = _mm_srai_epi16(_mm_sub_epi16(WrapDeltas(alongBottom), step), 2);
  return LaneSteps{start, step, stepChange, WrapDeltas(down)};
}

// The low and the high byte of each 16-bit lane, sign-extended.
__m128i LowBytes(__m128i v) { return _mm_srai_epi16(_mm_slli_epi16(v, 8), 8); }
__m128i HighBytes(__m128i v) { return _mm_srai_epi16(v, 8); }

__m128i Load(SegBuffer grid, int offset) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&grid[uint16_t(offset)]));
}

// Draws block row `blockRow` into the frame from `out` (its first pixel) on.
void DrawBlockRow(SegBuffer texture, SegBuffer grid, int blockRow, uint8_t* out) {
  for (int first = 0; first < kBlockCols; first += kLanes) {
    // Cells first .. first + 7 of the block's top and bottom grid rows and
    // their right-hand neighbours: angle byte low, depth byte high. A grid
    // row holds 81 cells, so the loads stay inside it.
    const int top = blockRow * 256 + 2 * first, bottom = top + 256;
    const __m128i tl = Load(grid, top), tr = Load(grid, top + 2);
    const __m128i bl = Load(grid, bottom), br = Load(grid, bottom + 2);
    const __m128i along = _mm_sub_epi8(tr, tl), alongBottom = _mm_sub_epi8(br, bl);
    const __m128i down = _mm_sub_epi8(bl, tl);
    LaneSteps angle = StepsOf(_mm_slli_epi16(tl, 8), LowBytes(along), LowBytes(alongBottom),
                              LowBytes(down));
    LaneSteps depth = StepsOf(_mm_and_si128(tl, _mm_set1_epi16(int16_t(0xFF00))),
                              HighBytes(along), HighBytes(alongBottom), HighBytes(down));
    for (int r = 0; r < 4; ++r) {
      // Pixel c of each block: angle byte × 256 + depth byte of
      // rowStart + c × step, for each coordinate.
      __m128i column[4];
      __m128i a = angle.rowStart, d = depth.rowStart;
      for (int c = 0; c < 4; ++c) {
        column[c] = _mm_or_si128(_mm_and_si128(a, _mm_set1_epi16(int16_t(0xFF00))),
                                 _mm_srli_epi16(d, 8));
        a = _mm_add_epi16(a, angle.step);
        d = _mm_add_epi16(d, depth.step);
      }
      // Lane k of column c is pixel 4 × (first + k) + c: interleaved into
      // pixel order, four blocks to a vector.
      const __m128i c01Low = _mm_unpacklo_epi16(column[0], column[1]);
      const __m128i c23Low = _mm_unpacklo_epi16(column[2], column[3]);
      const __m128i c01High = _mm_unpackhi_epi16(column[0], column[1]);
      const __m128i c23High = _mm_unpackhi_epi16(column[2], column[3]);
      uint8_t* pixels = out + 320 * r + 4 * first;
      const __m128i offsets[4] = {
          _mm_unpacklo_epi32(c01Low, c23Low), _mm_unpackhi_epi32(c01Low, c23Low),
          _mm_unpacklo_epi32(c01High, c23High), _mm_unpackhi_epi32(c01High, c23High)};
      for (int v = 0; v < 4; ++v, pixels += 8) CopyTexels<8>(offsets[v], texture, pixels);
      for (LaneSteps* s : {&angle, &depth}) {
        s->rowStart = _mm_add_epi16(s->rowStart, s->rowStep);
        s->step = _mm_add_epi16(s->step, s->stepChange);
      }
    }
  }
}

void RowPass4x4(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < kBlockRows; ++blockRow) {
    DrawBlockRow(texture, grid, blockRow, &frame[uint16_t(blockRow * 1280)]);
  }
}

}  // namespace

FramePass RowPass4x4For(const BlockInterpolator& fill) {
  const auto* f = std::get_if<FillBlockAtIndex>(&fill);
  return f && *f == FillBlock4x4Sse2 ? RowPass4x4 : nullptr;
}

}  // namespace render

#else

namespace render {

FramePass RowPass4x4For(const BlockInterpolator&) { return nullptr; }

}  // namespace render

#endif  // TUNNEL_FILL_BLOCK_SSE2
