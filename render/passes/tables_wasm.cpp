#include "render/passes/tables_wasm.h"

#include "render/passes/blocks_sse2.h"

#if defined(TUNNEL_FILL_BLOCK_SSE2) && defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstdint>

#include "render/passes/block_steps.h"
#include "render/passes/every_fill.h"
#include "render/passes/row_steps_sse2.h"
#include "render/passes/texture_tables.h"

namespace render {

namespace {

// The block's 64 PackedCoords less `base` (per 16-bit half, or modulo 2^32
// as the block adds): block row r in rows[r][0] (pixels 0..3) and
// rows[r][1] (pixels 4..7).
struct Rows {
  v128_t rows[8][2];
};

template <BlockFill kKind>
[[gnu::always_inline]] inline Rows RowsOf(const BlockSteps& s, uint32_t base) {
  const v128_t h = wasm_i32x4_splat(int32_t(s.h)), v = wasm_i32x4_splat(int32_t(s.v));
  const v128_t dh = wasm_i32x4_splat(int32_t(s.dh));
  const v128_t tl = wasm_i32x4_splat(int32_t(s.tl)), b = wasm_i32x4_splat(int32_t(base));
  const v128_t start = AddsPerHalf(kKind) ? wasm_i16x8_sub(tl, b) : wasm_i32x4_sub(tl, b);
  Rows r;
  for (int half = 0; half < 2; ++half) {
    const int c = 4 * half;
    if constexpr (AddsPerHalf(kKind)) {
      // Each column number in both 16-bit halves: products and sums modulo
      // 65536 per half.
      const v128_t columns = wasm_i16x8_make(int16_t(c), int16_t(c), int16_t(c + 1), int16_t(c + 1),
                                             int16_t(c + 2), int16_t(c + 2), int16_t(c + 3),
                                             int16_t(c + 3));
      r.rows[0][half] = wasm_i16x8_add(start, wasm_i16x8_mul(columns, h));
      const v128_t step = wasm_i16x8_add(v, wasm_i16x8_mul(columns, dh));
      for (int k = 1; k < 8; ++k) r.rows[k][half] = wasm_i16x8_add(r.rows[k - 1][half], step);
    } else {
      const v128_t columns = wasm_i32x4_make(c, c + 1, c + 2, c + 3);
      r.rows[0][half] = wasm_i32x4_add(start, wasm_i32x4_mul(columns, h));
      const v128_t step = wasm_i32x4_add(v, wasm_i32x4_mul(columns, dh));
      for (int k = 1; k < 8; ++k) r.rows[k][half] = wasm_i32x4_add(r.rows[k - 1][half], step);
    }
  }
  return r;
}

// The table and place of each pixel of block rows `first` and first + 1
// (relative to the window's first row and column already): 8 bytes a row.
[[gnu::always_inline]] inline v128_t TwoRowsOfIndices(const Rows& r, int first, v128_t scale) {
  v128_t index[2][2];
  for (int k = 0; k < 2; ++k) {
    for (int half = 0; half < 2; ++half) {
      // (row << shift) + column in each 32-bit lane.
      index[k][half] = wasm_i32x4_dot_i16x8(wasm_u16x8_shr(r.rows[first + k][half], 8), scale);
    }
  }
  return wasm_u8x16_narrow_i16x8(wasm_i16x8_narrow_i32x4(index[0][0], index[0][1]),
                                 wasm_i16x8_narrow_i32x4(index[1][0], index[1][1]));
}

// The texels at 16 indices of a window of `count` tables: table k answers
// for the indices 16k .. 16k + 15 and gives 0 for any other.
[[gnu::always_inline]] inline v128_t LookUp(v128_t index, const v128_t* tables, int count) {
  v128_t found = wasm_i8x16_swizzle(tables[0], index);
  for (int k = 1; k < count; ++k) {
    found = wasm_v128_or(
        found, wasm_i8x16_swizzle(tables[k], wasm_i8x16_sub(index, wasm_i8x16_splat(16 * k))));
  }
  return found;
}

[[gnu::always_inline]] inline void DrawFromTables(const Rows& r, const TextureTables& t,
                                                  SegBuffer texture, uint8_t* out) {
  v128_t tables[kMaxTextureTables];
  const int perRow = t.shift - 4;
  for (int k = 0; k < t.count; ++k) {
    const int row = (t.firstRow + (k >> perRow)) & 255;
    const int col = t.firstCol + 16 * (k & ((1 << perRow) - 1));
    tables[k] = wasm_v128_load(&texture[uint16_t(row << 8 | col)]);
  }
  const v128_t scale = wasm_i32x4_splat(1 | 1 << (16 + t.shift));
  for (int first = 0; first < 8; first += 2, out += 640) {
    const v128_t pixels = LookUp(TwoRowsOfIndices(r, first, scale), tables, t.count);
    wasm_v128_store64_lane(out, pixels, 0);
    wasm_v128_store64_lane(out + 320, pixels, 1);
  }
}

template <BlockFill kKind>
void SwizzlePass(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 25; ++blockRow) {
    const BlockRowSteps<kKind> rowSteps(grid, blockRow);
    for (int blockCol = 0; blockCol < 40; ++blockCol) {
      const BlockSteps steps = rowSteps.At(blockCol);
      TextureTables t;
      if (!FindTables(ReachOf<kKind>(steps), &t)) {
        FillBlock8x8Sse2<kKind>(blockCol, blockRow, texture, grid, frame);  // texel by texel
        continue;
      }
      // The window's first row and column taken off every coordinate's
      // integer bytes. No block column lies left of firstCol, so the depth
      // half never borrows from the angle.
      const Rows r = RowsOf<kKind>(steps, uint32_t(t.firstRow) << 24 | uint32_t(t.firstCol) << 8);
      DrawFromTables(r, t, texture, &frame[uint16_t(blockRow * 2560 + blockCol * 8)]);
    }
  }
}

// The fills whose row asks for these tables, for the blocks of the grow
// camera (tunnel1's and tunnel4's, and the 8 × 8 blocks of byte cells), where
// all but a few in a thousand fit the tables. The swing camera's normalised
// rays of the other two spread a third of their blocks wider, and there the
// mix of tables and texel-by-texel blocks costs a frame more than the tables
// save.
constexpr auto kPasses = ForEveryFill([](auto fill) -> FramePass {
  constexpr BlockFill kFill = decltype(fill)::value;
  if constexpr (FillOf(kFill).swizzledTables) {
    return SwizzlePass<kFill>;
  } else {
    return nullptr;
  }
});

}  // namespace

FramePass SwizzlePassFor(BlockFill fill, int16_t blockSize) {
  return blockSize == 8 ? kPasses[size_t(fill)] : nullptr;
}

}  // namespace render

#else

namespace render {

FramePass SwizzlePassFor(BlockFill, int16_t) { return nullptr; }

}  // namespace render

#endif  // TUNNEL_FILL_BLOCK_SSE2 && __wasm_simd128__
