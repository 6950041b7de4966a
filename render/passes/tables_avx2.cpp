#include "render/passes/tables_avx2.h"

#include "render/passes/blocks_sse2.h"

// GCC on x86-64: the lanes are enabled for the pass alone, and the processor
// is asked at run time whether it has them.
#if defined(TUNNEL_FILL_BLOCK_SSE2) && defined(__GNUC__) && !defined(__clang__)
#define TUNNEL_FILL_BLOCK_SHUFFLE 1
#endif

#if defined(TUNNEL_FILL_BLOCK_SHUFFLE)

#include <immintrin.h>

#include <cstdint>

#include "render/passes/block_steps.h"
#include "render/passes/every_fill.h"
#include "render/passes/row_steps_sse2.h"
#include "render/passes/texture_tables.h"

namespace render {

namespace {

#pragma GCC push_options
#pragma GCC target("avx2")

// The block's 64 PackedCoords less `base` (per 16-bit half, or modulo 2^32
// as the block adds), block row r in rows[r], pixel c in lane c.
struct Rows {
  __m256i rows[8];
};

template <BlockFill kKind>
[[gnu::always_inline]] inline Rows RowsOf(const BlockSteps& s, uint32_t base) {
  const __m256i c = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i h = _mm256_set1_epi32(int(s.h)), v = _mm256_set1_epi32(int(s.v));
  const __m256i dh = _mm256_set1_epi32(int(s.dh));
  const __m256i tl = _mm256_set1_epi32(int(s.tl)), b = _mm256_set1_epi32(int(base));
  Rows r;
  if constexpr (AddsPerHalf(kKind)) {
    // Each column number in both 16-bit halves: products and sums modulo
    // 65536 per half.
    const __m256i c2 = _mm256_or_si256(c, _mm256_slli_epi32(c, 16));
    r.rows[0] = _mm256_add_epi16(_mm256_sub_epi16(tl, b), _mm256_mullo_epi16(c2, h));
    const __m256i step = _mm256_add_epi16(v, _mm256_mullo_epi16(c2, dh));
    for (int k = 1; k < 8; ++k) r.rows[k] = _mm256_add_epi16(r.rows[k - 1], step);
  } else {
    r.rows[0] = _mm256_add_epi32(_mm256_sub_epi32(tl, b), _mm256_mullo_epi32(c, h));
    const __m256i step = _mm256_add_epi32(v, _mm256_mullo_epi32(c, dh));
    for (int k = 1; k < 8; ++k) r.rows[k] = _mm256_add_epi32(r.rows[k - 1], step);
  }
  return r;
}

// Rows 0..3 of a block, 8 bytes each, from the 32 bytes of `pixels`.
[[gnu::always_inline]] inline void StoreFourRows(__m256i pixels, uint8_t* out) {
  const __m128i low = _mm256_castsi256_si128(pixels), high = _mm256_extracti128_si256(pixels, 1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
  _mm_storeh_pd(reinterpret_cast<double*>(out + 320), _mm_castsi128_pd(low));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 640), high);
  _mm_storeh_pd(reinterpret_cast<double*>(out + 960), _mm_castsi128_pd(high));
}

// The table and place of each pixel of rows[first .. first + 3] (relative
// to the window's first row and column already), 8 bytes a block row.
[[gnu::always_inline]] inline __m256i FourRowsOfIndices(const Rows& r, int first, __m256i scale) {
  __m256i index[4];
  for (int k = 0; k < 4; ++k) {
    // (row << shift) + column in each 32-bit lane.
    index[k] = _mm256_madd_epi16(_mm256_srli_epi16(r.rows[first + k], 8), scale);
  }
  // Packing works per 128-bit half: half j holds pixels 4j .. 4j + 3 of each
  // row; the permute puts each row's 8 bytes together.
  const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(index[0], index[1]),
                                            _mm256_packs_epi32(index[2], index[3]));
  return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The texels at 32 indices of a window of kCount tables: a shuffle per
// table, then blends by bits 4, 5, … of the index (the table's number).
template <int kCount>
[[gnu::always_inline]] inline __m256i LookUp(__m256i index, const __m256i* tables) {
  __m256i found[kCount];
  for (int k = 0; k < kCount; ++k) found[k] = _mm256_shuffle_epi8(tables[k], index);
  for (int n = kCount, bit = 4; n > 1; n /= 2, ++bit) {
    // A 16-bit shift moves each byte's bit `bit` to its own bit 7: no bit
    // that crosses into the next byte reaches that one's bit 7.
    const __m256i select = _mm256_slli_epi16(index, 7 - bit);
    for (int k = 0; k < n / 2; ++k) {
      found[k] = _mm256_blendv_epi8(found[2 * k], found[2 * k + 1], select);
    }
  }
  return found[0];
}

template <int kCount>
[[gnu::always_inline]] inline void DrawFromTables(const Rows& r, const TextureTables& t,
                                                  SegBuffer texture, uint8_t* out) {
  __m256i tables[kCount];
  const int perRow = t.shift - 4;
  for (int k = 0; k < kCount; ++k) {
    const int row = (t.firstRow + (k >> perRow)) & 255;
    const int col = t.firstCol + 16 * (k & ((1 << perRow) - 1));
    tables[k] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&texture[uint16_t(row << 8 | col)])));
  }
  const __m256i scale = _mm256_set1_epi32(1 | 1 << (16 + t.shift));
  StoreFourRows(LookUp<kCount>(FourRowsOfIndices(r, 0, scale), tables), out);
  StoreFourRows(LookUp<kCount>(FourRowsOfIndices(r, 4, scale), tables), out + 1280);
}

template <BlockFill kKind>
void ShufflePass(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 25; ++blockRow) {
    const BlockRowSteps<kKind> rowSteps(grid, blockRow);
    for (int blockCol = 0; blockCol < 40; ++blockCol) {
      const uint16_t pixel = uint16_t(blockRow * 2560 + blockCol * 8);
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
      uint8_t* out = &frame[pixel];
      switch (t.count) {
        case 1: DrawFromTables<1>(r, t, texture, out); break;
        case 2: DrawFromTables<2>(r, t, texture, out); break;
        default: DrawFromTables<4>(r, t, texture, out); break;
      }
    }
  }
}

#pragma GCC pop_options

constexpr auto kPasses =
    ForEveryFill([](auto fill) -> FramePass { return ShufflePass<decltype(fill)::value>; });

}  // namespace

FramePass ShufflePassFor(BlockFill fill, int16_t blockSize) {
  static const bool kHasLanes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return kHasLanes && blockSize == 8 ? kPasses[size_t(fill)] : nullptr;
}

}  // namespace render

#else

namespace render {

FramePass ShufflePassFor(BlockFill, int16_t) { return nullptr; }

}  // namespace render

#endif  // TUNNEL_FILL_BLOCK_SHUFFLE
