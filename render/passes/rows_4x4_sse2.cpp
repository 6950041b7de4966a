#include "render/passes/rows_4x4_sse2.h"

#include "render/passes/blocks_sse2.h"

#if defined(TUNNEL_FILL_BLOCK_SSE2)

#include <emmintrin.h>

#include <cstdint>

#include "render/passes/block_steps.h"
#include "render/passes/every_fill.h"
#include "render/passes/lanes_sse2.h"

namespace render {

namespace {

// Grid and frame: 80 × 50 blocks, 81 cells a grid row.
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

// Stores one frame row of eight blocks from `pixels` on: lane k of
// column[c] is the Texture offset of pixel c of block k.
[[gnu::always_inline]] inline void StoreRowOfBlocks(const __m128i column[4], SegBuffer texture,
                                                    uint8_t* pixels) {
  // Interleaved into pixel order, four blocks to a vector.
  const __m128i c01Low = _mm_unpacklo_epi16(column[0], column[1]);
  const __m128i c23Low = _mm_unpacklo_epi16(column[2], column[3]);
  const __m128i c01High = _mm_unpackhi_epi16(column[0], column[1]);
  const __m128i c23High = _mm_unpackhi_epi16(column[2], column[3]);
  const __m128i offsets[4] = {
      _mm_unpacklo_epi32(c01Low, c23Low), _mm_unpackhi_epi32(c01Low, c23Low),
      _mm_unpacklo_epi32(c01High, c23High), _mm_unpackhi_epi32(c01High, c23High)};
  for (int v = 0; v < 4; ++v, pixels += 8) CopyTexels<8>(offsets[v], texture, pixels);
}

// Draws block row `blockRow` of byte cells into the frame from `out` (its
// first pixel) on.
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
      // Lane k of column c is pixel 4 × (first + k) + c.
      StoreRowOfBlocks(column, texture, out + 320 * r + 4 * first);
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

// The fine grid of 32-bit cells: 81 cells of 4 bytes a grid row, rows 512
// bytes apart.
constexpr int kRowBytes32 = 512;

// One block's steps a 32-bit lane, as StepsAt<kKind, 4, 512> forms them:
// each 16-bit half's difference on its own or (borrow) the 32-bit
// difference, each half then shifted right by 2.
template <BlockFill kKind>
[[gnu::always_inline]] inline __m128i QuarterOf(__m128i p, __m128i q) {
  return _mm_srai_epi16(StepsOfPackedCorners(kKind) ? _mm_sub_epi32(q, p) : _mm_sub_epi16(q, p),
                        2);
}

// PackedCoords added per 16-bit half (AddsPerHalf) or modulo 2^32.
template <BlockFill kKind>
[[gnu::always_inline]] inline __m128i Add(__m128i a, __m128i b) {
  return AddsPerHalf(kKind) ? _mm_add_epi16(a, b) : _mm_add_epi32(a, b);
}

// Draws block row `blockRow` of 32-bit cells into the frame from `out` on.
template <BlockFill kKind>
void DrawBlockRowOf32BitCells(SegBuffer texture, SegBuffer grid, int blockRow, uint8_t* out) {
  for (int first = 0; first < kBlockCols; first += kLanes) {
    // Blocks first .. first + 3 in [0], first + 4 .. first + 7 in [1]; the
    // loads of a grid row's 81 cells stay inside it.
    __m128i start[2], step[2], stepChange[2], rowStep[2];
    for (int half = 0; half < 2; ++half) {
      const int top = blockRow * kRowBytes32 + 4 * (first + 4 * half);
      const int bottom = top + kRowBytes32;
      __m128i tl = Load(grid, top), tr = Load(grid, top + 4);
      __m128i bl = Load(grid, bottom), br = Load(grid, bottom + 4);
      if constexpr (CellsOf(kKind) == CellFormat::kAngleLow) {
        const auto swap = [](__m128i c) {
          return _mm_or_si128(_mm_slli_epi32(c, 16), _mm_srli_epi32(c, 16));
        };
        tl = swap(tl), tr = swap(tr), bl = swap(bl), br = swap(br);
      }
      start[half] = tl;
      step[half] = QuarterOf<kKind>(tl, tr);
      rowStep[half] = QuarterOf<kKind>(tl, bl);
      stepChange[half] = QuarterOf<kKind>(step[half], QuarterOf<kKind>(bl, br));
    }
    for (int r = 0; r < 4; ++r) {
      // Pixel c of each block: the integer bytes of both halves of
      // start + c × step, depth byte low, angle byte high.
      __m128i column[4];
      __m128i left = start[0], right = start[1];
      for (int c = 0; c < 4; ++c) {
        column[c] = _mm_packus_epi16(_mm_srli_epi16(left, 8), _mm_srli_epi16(right, 8));
        left = Add<kKind>(left, step[0]);
        right = Add<kKind>(right, step[1]);
      }
      StoreRowOfBlocks(column, texture, out + 320 * r + 4 * first);
      for (int half = 0; half < 2; ++half) {
        start[half] = Add<kKind>(start[half], rowStep[half]);
        step[half] = Add<kKind>(step[half], stepChange[half]);
      }
    }
  }
}

template <BlockFill kKind>
void RowPass4x4Of32BitCells(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < kBlockRows; ++blockRow) {
    DrawBlockRowOf32BitCells<kKind>(texture, grid, blockRow, &frame[uint16_t(blockRow * 1280)]);
  }
}

// Every fill's row pass: of byte cells, or of 32-bit cells.
constexpr auto kPasses = ForEveryFill([](auto fill) -> FramePass {
  constexpr BlockFill kFill = decltype(fill)::value;
  if constexpr (CellsOf(kFill) == CellFormat::kBytes) {
    static_assert(AddsPerHalf(kFill) && !StepsOfPackedCorners(kFill), "the passes draw byte cells with steps of their own differences, added per coordinate");
    return RowPass4x4;
  } else {
    return RowPass4x4Of32BitCells<kFill>;
  }
});

}  // namespace

FramePass RowPass4x4For(BlockFill fill, int16_t blockSize) {
  return blockSize == 4 ? kPasses[size_t(fill)] : nullptr;
}

}  // namespace render

#else

namespace render {

FramePass RowPass4x4For(BlockFill, int16_t) { return nullptr; }

}  // namespace render

#endif  // TUNNEL_FILL_BLOCK_SSE2
