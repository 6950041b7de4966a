#include "render/passes/windows_avx512.h"

#include "render/passes/blocks_sse2.h"

// GCC on x86-64: the lanes are enabled for the pass alone, and the processor
// is asked at run time whether it has them.
#if defined(TUNNEL_FILL_BLOCK_SSE2) && defined(__GNUC__) && !defined(__clang__)
#define TUNNEL_FILL_BLOCK_WINDOW 1
#endif

#if defined(TUNNEL_FILL_BLOCK_WINDOW)

// GCC 12 reports the deliberately undefined lanes inside its own AVX-512
// intrinsics (`__Y = __Y`) as uninitialised once they are inlined; and it
// notes that 64-byte vectors pass differently, which matters to no caller:
// no such vector leaves this file.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

#include <immintrin.h>

#include <cstdint>

#include "render/passes/block_steps.h"
#include "render/passes/every_fill.h"
#include "render/passes/row_steps_sse2.h"

namespace render {

namespace {

// The texture window a block reads: `1 << shift` texels of each of the
// texture rows firstRow, firstRow + 1, … (rows taken modulo 256), from
// column firstCol on; 64 × chunks bytes in all.
struct Window {
  int firstRow, firstCol, shift, chunks;
};

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi")

// The windows of a row of blocks (or of groups of four 4 × 4 blocks): block
// k's window from texture row firstRow[k] and column firstCol[k], its shape
// chunks << 4 | shift, or 0 where no window holds the block.
struct RowWindows {
  alignas(32) int32_t firstRow[RowSteps::kBlocks], firstCol[RowSteps::kBlocks],
      shape[RowSteps::kBlocks];
  Window At(int k) const { return Window{firstRow[k], firstCol[k], shape[k] & 15, shape[k] >> 4}; }
};

// The lowest and highest of c0 + c × hc + r × vc + c × r × dc over c, r in
// 0..7, in 64-bit lanes (as RangeOverBlock): at the corners.
[[gnu::always_inline]] inline void RangeOverBlocks(__m512i c0, __m512i hc, __m512i vc, __m512i dc,
                                                   __m512i* low, __m512i* high) {
  const auto times7 = [](__m512i x) { return _mm512_sub_epi64(_mm512_slli_epi64(x, 3), x); };
  const __m512i right = _mm512_add_epi64(c0, times7(hc));
  const __m512i bottom = _mm512_add_epi64(c0, times7(vc));
  const __m512i times49 =
      _mm512_add_epi64(_mm512_sub_epi64(_mm512_slli_epi64(dc, 6), _mm512_slli_epi64(dc, 4)), dc);
  const __m512i last = _mm512_add_epi64(_mm512_add_epi64(bottom, times7(hc)), times49);
  *low = _mm512_min_epi64(_mm512_min_epi64(c0, right), _mm512_min_epi64(bottom, last));
  *high = _mm512_max_epi64(_mm512_max_epi64(c0, right), _mm512_max_epi64(bottom, last));
}

// The windows of eight blocks (or groups of blocks) whose texels lie in
// rows firstRow .. + rows − 1 and columns firstCol .. + cols − 1 (the
// first ones 0..255, the counts 1 .. 64 and 1 .. 512), to out's entries
// first .. first + 7: whether they fit a window of 128, 256 or 512 bytes,
// and which: the smaller preferred, then rows of 64 texels, loaded whole
// (most blocks reach one or two texture rows), then fewer and wider rows,
// up to whole rows of 256 texels (which no column runs round).
template <typename Windows>
[[gnu::always_inline]] inline void WindowsOf(__m256i firstRow, __m256i firstCol, __m256i rows,
                                             __m256i cols, Windows& out, int first) {
  // The narrowest width that holds the columns: 1 << narrowest, 16 .. 256
  // texels (a greater count, 1 << 8 too, is refused below).
  __m256i narrowest = _mm256_set1_epi32(4);
  for (const int width : {16, 32, 64, 128}) {
    narrowest = _mm256_sub_epi32(narrowest, _mm256_cmpgt_epi32(cols, _mm256_set1_epi32(width)));
  }
  // The fewest chunks that hold the rows at that width, and the widest
  // rows up to 64 texels that fit them.
  const __m256i bytes = _mm256_sllv_epi32(rows, narrowest);
  __m256i chunks = _mm256_set1_epi32(2);
  for (const int size : {128, 256}) {
    chunks = _mm256_mask_slli_epi32(chunks, _mm256_cmpgt_epi32_mask(bytes, _mm256_set1_epi32(size)),
                                    chunks, 1);
  }
  const __m256i size = _mm256_slli_epi32(chunks, 6);
  __m256i shift = _mm256_set1_epi32(4);
  for (const int s : {5, 6}) {
    shift = _mm256_mask_add_epi32(shift, _mm256_cmple_epi32_mask(_mm256_slli_epi32(rows, s), size),
                                  shift, _mm256_set1_epi32(1));
  }
  shift = _mm256_max_epi32(shift, narrowest);
  // Moved left at a texture row's end, so that the 64-byte loads stay in
  // the row (and in the texture at its last row).
  const __m256i col = _mm256_min_epi32(
      firstCol,
      _mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_sllv_epi32(_mm256_set1_epi32(1), shift)));
  // Held: at most 512 bytes and 256 columns, and no column running round
  // a row's end unless the rows are whole.
  const __mmask8 held =
      _mm256_cmple_epi32_mask(bytes, _mm256_set1_epi32(512)) &
      _mm256_cmple_epi32_mask(cols, _mm256_set1_epi32(256)) &
      (_mm256_cmpeq_epi32_mask(narrowest, _mm256_set1_epi32(8)) |
       _mm256_cmple_epi32_mask(_mm256_add_epi32(firstCol, cols), _mm256_set1_epi32(256)));
  const auto store = [&](int32_t* to, __m256i x) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(to + first), x);
  };
  store(out.firstRow, firstRow);
  store(out.firstCol, col);
  store(out.shape, _mm256_maskz_or_epi32(held, _mm256_slli_epi32(chunks, 4), shift));
}

// The windows of a row of 8 × 8 blocks, their texels bounded as ReachOf
// bounds them, eight blocks at a time in 64-bit lanes.
template <BlockFill kKind>
[[gnu::always_inline]] inline void WindowsOfRow(const RowSteps& steps, RowWindows& out) {
  static_assert(RowSteps::kBlocks % 8 == 0);
  for (int first = 0; first < RowSteps::kBlocks; first += 8) {
    const auto load = [&](const uint32_t* p) {
      return _mm256_load_si256(reinterpret_cast<const __m256i*>(p + first));
    };
    const __m256i tl = load(steps.tl), h = load(steps.h), v = load(steps.v), dh = load(steps.dh);
    // Each block's halves in 64-bit lanes: the corner unsigned, the steps signed.
    const auto lowHalf = [](__m256i x) {
      return _mm512_cvtepi32_epi64(_mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16));
    };
    const auto highHalf = [](__m256i x) { return _mm512_cvtepi32_epi64(_mm256_srai_epi32(x, 16)); };
    __m512i low, high;
    RangeOverBlocks(_mm512_cvtepu32_epi64(_mm256_and_si256(tl, _mm256_set1_epi32(0xFFFF))),
                    lowHalf(h), lowHalf(v), lowHalf(dh), &low, &high);
    const __m512i colLow = _mm512_srai_epi64(low, 8), colHigh = _mm512_srai_epi64(high, 8);
    __m512i rowLow, rowHigh;
    if constexpr (AddsPerHalf(kKind)) {
      RangeOverBlocks(_mm512_cvtepu32_epi64(_mm256_srli_epi32(tl, 16)), highHalf(h), highHalf(v),
                      highHalf(dh), &low, &high);
      rowLow = _mm512_srai_epi64(low, 8), rowHigh = _mm512_srai_epi64(high, 8);
    } else {
      RangeOverBlocks(_mm512_cvtepu32_epi64(tl), _mm512_cvtepi32_epi64(h), _mm512_cvtepi32_epi64(v),
                      _mm512_cvtepi32_epi64(dh), &low, &high);
      rowLow = _mm512_srai_epi64(low, 24), rowHigh = _mm512_srai_epi64(high, 24);
    }
    const __m512i one = _mm512_set1_epi64(1);
    // The counts, at most 64 rows and 512 columns (more fit no window).
    const __m256i rows = _mm512_cvtepi64_epi32(_mm512_min_epi64(
        _mm512_add_epi64(_mm512_sub_epi64(rowHigh, rowLow), one), _mm512_set1_epi64(64)));
    const __m256i cols = _mm512_cvtepi64_epi32(_mm512_min_epi64(
        _mm512_add_epi64(_mm512_sub_epi64(colHigh, colLow), one), _mm512_set1_epi64(512)));
    const __m256i byte = _mm256_set1_epi32(255);
    WindowsOf(_mm256_and_si256(_mm512_cvtepi64_epi32(rowLow), byte),
              _mm256_and_si256(_mm512_cvtepi64_epi32(colLow), byte), rows, cols, out, first);
  }
}

// The block's 64 PackedCoords, rows 2k and 2k + 1 in lanes[k] (pixel (c, r)
// in lane c + 8 × (r mod 2)), from the closed form of the steps.
struct Lanes {
  __m512i rows[4];
};

template <BlockFill kKind>
[[gnu::always_inline]] inline Lanes LanesOf(const BlockSteps& s) {
  const __m512i c = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i r = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  const __m512i cr = _mm512_mullo_epi32(c, r);
  const __m512i tl = _mm512_set1_epi32(int(s.tl)), h = _mm512_set1_epi32(int(s.h));
  const __m512i v = _mm512_set1_epi32(int(s.v)), dh = _mm512_set1_epi32(int(s.dh));
  Lanes lanes;
  if constexpr (AddsPerHalf(kKind)) {
    // Each factor in both 16-bit halves: products and sums modulo 65536 per half.
    const auto both = [](__m512i x) { return _mm512_or_si512(x, _mm512_slli_epi32(x, 16)); };
    const __m512i c2 = both(c), r2 = both(r), cr2 = both(cr);
    lanes.rows[0] =
        _mm512_add_epi16(_mm512_add_epi16(tl, _mm512_mullo_epi16(c2, h)),
                         _mm512_add_epi16(_mm512_mullo_epi16(r2, v), _mm512_mullo_epi16(cr2, dh)));
    const __m512i twoRows = _mm512_slli_epi16(_mm512_add_epi16(v, _mm512_mullo_epi16(c2, dh)), 1);
    for (int k = 1; k < 4; ++k) lanes.rows[k] = _mm512_add_epi16(lanes.rows[k - 1], twoRows);
  } else {
    lanes.rows[0] =
        _mm512_add_epi32(_mm512_add_epi32(tl, _mm512_mullo_epi32(c, h)),
                         _mm512_add_epi32(_mm512_mullo_epi32(r, v), _mm512_mullo_epi32(cr, dh)));
    const __m512i twoRows = _mm512_slli_epi32(_mm512_add_epi32(v, _mm512_mullo_epi32(c, dh)), 1);
    for (int k = 1; k < 4; ++k) lanes.rows[k] = _mm512_add_epi32(lanes.rows[k - 1], twoRows);
  }
  return lanes;
}

// Rows 2k and 2k + 1 of the 64 bytes of `pixels` (8 a row) to the frame.
[[gnu::always_inline]] inline void StoreBlock(__m512i pixels, uint8_t* out) {
  const __m128i quarters[4] = {
      _mm512_castsi512_si128(pixels), _mm512_extracti32x4_epi32(pixels, 1),
      _mm512_extracti32x4_epi32(pixels, 2), _mm512_extracti32x4_epi32(pixels, 3)};
  for (int k = 0; k < 4; ++k) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 640 * k), quarters[k]);
    _mm_storeh_pd(reinterpret_cast<double*>(out + 640 * k + 320), _mm_castsi128_pd(quarters[k]));
  }
}

// Bytes 64 × kChunk .. + 63 of a window 1 << kShift texels wide, as they
// lie in the texture.
template <int kShift, int kChunk>
[[gnu::always_inline]] inline __m512i WindowChunk(const Window& w, SegBuffer texture) {
  const auto at = [&](int row, int col) {
    return &texture[uint16_t(((w.firstRow + row) & 255) << 8 | (w.firstCol + col))];
  };
  if constexpr (kShift >= 6) {  // a chunk is a row or half a row
    constexpr int kPerRow = 1 << (kShift - 6);
    return _mm512_loadu_si512(at(kChunk / kPerRow, kChunk % kPerRow * 64));
  } else if constexpr (kShift == 5) {  // two rows a chunk
    const auto row = [&](int k) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at(2 * kChunk + k, 0)));
    };
    return _mm512_inserti64x4(_mm512_zextsi256_si512(row(0)), row(1), 1);
  } else {  // four rows a chunk
    const auto row = [&](int k) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at(4 * kChunk + k, 0)));
    };
    __m512i v = _mm512_zextsi128_si512(row(0));
    v = _mm512_inserti32x4(v, row(1), 1);
    v = _mm512_inserti32x4(v, row(2), 2);
    return _mm512_inserti32x4(v, row(3), 3);
  }
}

// The 64 texels at `index` among chunks kFirst .. kFirst + kChunks − 1 of
// the window (2 or 4): one permute over two chunks, or two whose results
// bit 7 of the index chooses between.
template <int kShift, int kChunks, int kFirst = 0>
[[gnu::always_inline]] inline __m512i LookUp(__m512i index, const Window& w, SegBuffer texture) {
  const __m512i texels = _mm512_permutex2var_epi8(WindowChunk<kShift, kFirst>(w, texture), index,
                                                  WindowChunk<kShift, kFirst + 1>(w, texture));
  if constexpr (kChunks == 2) {
    return texels;
  } else {
    const __m512i upper =
        _mm512_permutex2var_epi8(WindowChunk<kShift, kFirst + 2>(w, texture), index,
                                 WindowChunk<kShift, kFirst + 3>(w, texture));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), texels, upper);
  }
}

// The 64 texels looked up in a window of kChunks × 64 bytes; a window of
// 512 bytes is two of 256, its row chosen the half.
template <int kShift, int kChunks>
[[gnu::always_inline]] inline void DrawFromWindow(__m512i angles, __m512i depths, const Window& w, SegBuffer texture,
                    uint8_t* out) {
  // Window row × width + window column, a byte (of 256 bytes' window, or
  // of its half). Shifting 16-bit lanes moves no bit across a byte: the row
  // within 256 bytes is below 256 >> kShift.
  const __m512i row = _mm512_sub_epi8(angles, _mm512_set1_epi8(char(w.firstRow)));
  const __m512i col = _mm512_sub_epi8(depths, _mm512_set1_epi8(char(w.firstCol)));
  constexpr int kHalfRows = 256 >> kShift;
  if constexpr (kChunks == 8) {
    const __m512i index = _mm512_add_epi8(
        _mm512_slli_epi16(_mm512_and_si512(row, _mm512_set1_epi8(char(kHalfRows - 1))), kShift),
        col);
    const __mmask64 upperHalf = _mm512_cmpge_epu8_mask(row, _mm512_set1_epi8(char(kHalfRows)));
    StoreBlock(_mm512_mask_blend_epi8(upperHalf, LookUp<kShift, 4>(index, w, texture),
                                      LookUp<kShift, 4, 4>(index, w, texture)),
               out);
  } else {
    const __m512i index = _mm512_add_epi8(_mm512_slli_epi16(row, kShift), col);
    StoreBlock(LookUp<kShift, kChunks>(index, w, texture), out);
  }
}

// The integer bytes of a block's PackedCoords in pixel order (pixel (c, r)
// in byte 8 × r + c): the angle bytes (bits 24..31), the depth bytes (8..15).
struct PixelBytes {
  __m512i angles, depths;
};

[[gnu::always_inline]] inline PixelBytes BytesOf(const Lanes& lanes) {
  // The integer bytes of two lanes' PackedCoords: bytes 0..15 the depth
  // bytes of the first's 16 pixels, 16..31 their angle bytes, 32..63 the
  // same of the second's.
  const __m512i pick = _mm512_set_epi8(
      127, 123, 119, 115, 111, 107, 103, 99, 95, 91, 87, 83, 79, 75, 71, 67,
      125, 121, 117, 113, 109, 105, 101, 97, 93, 89, 85, 81, 77, 73, 69, 65,
      63, 59, 55, 51, 47, 43, 39, 35, 31, 27, 23, 19, 15, 11, 7, 3,
      61, 57, 53, 49, 45, 41, 37, 33, 29, 25, 21, 17, 13, 9, 5, 1);
  const __m512i top = _mm512_permutex2var_epi8(lanes.rows[0], pick, lanes.rows[1]);
  const __m512i bottom = _mm512_permutex2var_epi8(lanes.rows[2], pick, lanes.rows[3]);
  return PixelBytes{_mm512_shuffle_i64x2(top, bottom, _MM_SHUFFLE(3, 1, 3, 1)),
                    _mm512_shuffle_i64x2(top, bottom, _MM_SHUFFLE(2, 0, 2, 0))};
}

// The texels of the block through its window.
[[gnu::always_inline]] inline void DrawThroughWindow(const PixelBytes& p, const Window& w,
                                                     SegBuffer texture, uint8_t* out) {
  const __m512i a = p.angles, d = p.depths;
  switch (w.chunks << 4 | w.shift) {
    case 2 << 4 | 4: return DrawFromWindow<4, 2>(a, d, w, texture, out);
    case 2 << 4 | 5: return DrawFromWindow<5, 2>(a, d, w, texture, out);
    case 2 << 4 | 6: return DrawFromWindow<6, 2>(a, d, w, texture, out);
    case 2 << 4 | 7: return DrawFromWindow<7, 2>(a, d, w, texture, out);
    case 4 << 4 | 4: return DrawFromWindow<4, 4>(a, d, w, texture, out);
    case 4 << 4 | 5: return DrawFromWindow<5, 4>(a, d, w, texture, out);
    case 4 << 4 | 6: return DrawFromWindow<6, 4>(a, d, w, texture, out);
    case 4 << 4 | 7: return DrawFromWindow<7, 4>(a, d, w, texture, out);
    case 4 << 4 | 8: return DrawFromWindow<8, 4>(a, d, w, texture, out);
    case 8 << 4 | 4: return DrawFromWindow<4, 8>(a, d, w, texture, out);
    case 8 << 4 | 5: return DrawFromWindow<5, 8>(a, d, w, texture, out);
    case 8 << 4 | 6: return DrawFromWindow<6, 8>(a, d, w, texture, out);
    case 8 << 4 | 7: return DrawFromWindow<7, 8>(a, d, w, texture, out);
    default: return DrawFromWindow<8, 8>(a, d, w, texture, out);
  }
}

// A block whose texels fit no window: its Texture offsets, then one texel
// at a time.
[[gnu::always_inline]] inline void DrawTexelByTexel(const PixelBytes& p, SegBuffer texture,
                                                    uint8_t* out) {
  // Angle byte × 256 + depth byte; the even block rows' in offsets[0 .. 31],
  // the odd ones' in offsets[32 .. 63] (the unpacks work per 128 bits).
  alignas(64) uint16_t offsets[64];
  _mm512_store_si512(offsets, _mm512_unpacklo_epi8(p.depths, p.angles));
  _mm512_store_si512(offsets + 32, _mm512_unpackhi_epi8(p.depths, p.angles));
  for (int r = 0; r < 8; ++r) {
    const uint16_t* row = offsets + (r & 1) * 32 + (r >> 1) * 8;
    for (int c = 0; c < 8; ++c) out[320 * r + c] = texture[row[c]];
  }
}

template <BlockFill kKind>
void WindowPass(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 25; ++blockRow) {
    RowSteps rowSteps;
    if constexpr (CellsOf(kKind) == CellFormat::kBytes) {
      ByteStepsOfRow(grid, blockRow, rowSteps);
    } else {
      StepsOfRow32<kKind>(grid, blockRow, rowSteps);
    }
    RowWindows windows;
    WindowsOfRow<kKind>(rowSteps, windows);
    for (int blockCol = 0; blockCol < 40; ++blockCol) {
      const PixelBytes bytes = BytesOf(LanesOf<kKind>(rowSteps.At(blockCol)));
      uint8_t* out = &frame[uint16_t(blockRow * 2560 + blockCol * 8)];
      if (windows.shape[blockCol] != 0) {
        DrawThroughWindow(bytes, windows.At(blockCol), texture, out);
      } else {
        DrawTexelByTexel(bytes, texture, out);
      }
    }
  }
}

// The fine grid's 4 × 4 blocks, drawn as the 8 × 8 ones: the four blocks
// of 8 × 8 frame pixels at a time, their PackedCoords in the lanes of one
// block, one window for the four.
using FineRowSteps = StepsOfBlocks<80>;

// The 64 PackedCoords of blocks 2 × group and 2 × group + 1 of two block
// rows (as Lanes): pixel (c, r) of a block has tl + c × h + r × (v + c × dh),
// per 16-bit half (AddsPerHalf) or modulo 2^32.
template <BlockFill kKind>
[[gnu::always_inline]] inline Lanes LanesOfFourBlocks(const FineRowSteps& top,
                                                      const FineRowSteps& bottom, int group) {
  // The column within its block (in both 16-bit halves where they add apart).
  constexpr int kOne = AddsPerHalf(kKind) ? 0x10001 : 1;
  const __m512i column = _mm512_mullo_epi32(
      _mm512_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3), _mm512_set1_epi32(kOne));
  const int left = 2 * group, right = left + 1;
  Lanes lanes;
  const FineRowSteps* const rows[2] = {&top, &bottom};
  for (int half = 0; half < 2; ++half) {
    const FineRowSteps& s = *rows[half];
    // The left block's steps in lanes of columns 0..3, the right's in 4..7.
    const auto pair = [&](const uint32_t* of) {
      return _mm512_mask_set1_epi32(_mm512_set1_epi32(int(of[left])), 0xF0F0, int(of[right]));
    };
    const __m512i tl = pair(s.tl), h = pair(s.h), v = pair(s.v), dh = pair(s.dh);
    // Rows 0 and 1 (lanes 8..15), then 2 and 3.
    if constexpr (AddsPerHalf(kKind)) {
      const __m512i down = _mm512_add_epi16(v, _mm512_mullo_epi16(column, dh));
      const __m512i first = _mm512_add_epi16(tl, _mm512_mullo_epi16(column, h));
      lanes.rows[2 * half] = _mm512_mask_add_epi16(first, 0xFFFF0000u, first, down);
      lanes.rows[2 * half + 1] = _mm512_add_epi16(lanes.rows[2 * half], _mm512_slli_epi16(down, 1));
    } else {
      const __m512i down = _mm512_add_epi32(v, _mm512_mullo_epi32(column, dh));
      const __m512i first = _mm512_add_epi32(tl, _mm512_mullo_epi32(column, h));
      lanes.rows[2 * half] = _mm512_mask_add_epi32(first, 0xFF00, first, down);
      lanes.rows[2 * half + 1] = _mm512_add_epi32(lanes.rows[2 * half], _mm512_slli_epi32(down, 1));
    }
  }
  return lanes;
}

// The windows of the 40 groups of four blocks of block rows `top` and
// `bottom`. Each block's pixels lie within its corners' extremes, less or
// more than its top-left cell by 3 × h, 3 × v and 3 × (h + v) + 9 × dh;
// each block's top-left cell is taken as the one nearest to the group's
// first cell of all those equal to it modulo 2^16 (a coordinate added on
// its own) or 2^32 (added with the other), so that a group whose texels lie
// either side of the texture's end or a row's end reaches across it.
// The arithmetic of 32-bit and of 64-bit lanes.
struct Lanes32 {
  [[gnu::always_inline]] static __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
  [[gnu::always_inline]] static __m512i Min(__m512i a, __m512i b) { return _mm512_min_epi32(a, b); }
  [[gnu::always_inline]] static __m512i Max(__m512i a, __m512i b) { return _mm512_max_epi32(a, b); }
  [[gnu::always_inline]] static __m512i Shift(__m512i a, int n) { return _mm512_slli_epi32(a, n); }
};
struct Lanes64 {
  [[gnu::always_inline]] static __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi64(a, b); }
  [[gnu::always_inline]] static __m512i Min(__m512i a, __m512i b) { return _mm512_min_epi64(a, b); }
  [[gnu::always_inline]] static __m512i Max(__m512i a, __m512i b) { return _mm512_max_epi64(a, b); }
  [[gnu::always_inline]] static __m512i Shift(__m512i a, int n) { return _mm512_slli_epi64(a, n); }
};

template <BlockFill kKind>
[[gnu::always_inline]] inline void WindowsOfFourBlocks(const FineRowSteps& top,
                                                       const FineRowSteps& bottom,
                                                       RowWindows& out) {
  static_assert(FineRowSteps::kBlocks == 2 * 40);
  // The lowest and highest of 0, 3 × h, 3 × v and 3 × (h + v) + 9 × dh, in
  // the lanes of `lanes` (Lanes32 or Lanes64).
  const auto corners = [](auto lanes, __m512i h, __m512i v, __m512i dh, __m512i* low,
                          __m512i* high) {
    using L = decltype(lanes);
    const __m512i right = L::Add(h, L::Shift(h, 1)), below = L::Add(v, L::Shift(v, 1));
    const __m512i last = L::Add(L::Add(right, below), L::Add(dh, L::Shift(dh, 3)));
    const __m512i zero = _mm512_setzero_si512();
    *low = L::Min(L::Min(zero, right), L::Min(below, last));
    *high = L::Max(L::Max(zero, right), L::Max(below, last));
  };
  const __m512i evensThenOdds =
      _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  for (int first = 0; first < 40; first += 8) {
    const auto load = [&](const uint32_t* of) { return _mm512_load_si512(of + 2 * first); };
    // Lane k: block first + k's cells; the group's first cell in both its lanes.
    const __m512i firstCells = _mm512_shuffle_epi32(load(top.tl), _MM_PERM_CCAA);
    const __m256i groupCells =
        _mm512_castsi512_si256(_mm512_permutexvar_epi32(evensThenOdds, load(top.tl)));
    // A coordinate added on its own: its 16-bit half as a signed 32-bit
    // lane, the first texel of the groups and their count.
    const auto perHalf = [&](bool angle, __m256i* firstTexel, __m256i* count) {
      const auto half = [&](__m512i x) {
        return angle ? _mm512_srai_epi32(x, 16) : _mm512_srai_epi32(_mm512_slli_epi32(x, 16), 16);
      };
      __m512i lowest = _mm512_set1_epi32(INT32_MAX), highest = _mm512_set1_epi32(INT32_MIN);
      for (const FineRowSteps* s : {&top, &bottom}) {
        __m512i low, high;
        corners(Lanes32{}, half(load(s->h)), half(load(s->v)), half(load(s->dh)), &low, &high);
        const __m512i offset = half(_mm512_sub_epi16(load(s->tl), firstCells));
        lowest = _mm512_min_epi32(lowest, _mm512_add_epi32(offset, low));
        highest = _mm512_max_epi32(highest, _mm512_add_epi32(offset, high));
      }
      // The even blocks' in the lower 256 bits, the odd ones' in the upper.
      lowest = _mm512_permutexvar_epi32(evensThenOdds, lowest);
      highest = _mm512_permutexvar_epi32(evensThenOdds, highest);
      const __m256i start = angle ? _mm256_srli_epi32(groupCells, 16)
                                  : _mm256_and_si256(groupCells, _mm256_set1_epi32(0xFFFF));
      const __m256i low = _mm256_srai_epi32(
          _mm256_add_epi32(start, _mm256_min_epi32(_mm512_castsi512_si256(lowest),
                                                   _mm512_extracti64x4_epi64(lowest, 1))),
          8);
      const __m256i high = _mm256_srai_epi32(
          _mm256_add_epi32(start, _mm256_max_epi32(_mm512_castsi512_si256(highest),
                                                   _mm512_extracti64x4_epi64(highest, 1))),
          8);
      *firstTexel = _mm256_and_si256(low, _mm256_set1_epi32(255));
      *count = _mm256_add_epi32(_mm256_sub_epi32(high, low), _mm256_set1_epi32(1));
    };
    __m256i firstRow, rows, firstCol, cols;
    perHalf(false, &firstCol, &cols);
    if constexpr (AddsPerHalf(kKind)) {
      perHalf(true, &firstRow, &rows);
    } else {
      // The angle byte is bits 24..31 of the 32-bit sums: in 64-bit lanes,
      // blocks first .. + 3 in [0], + 4 .. + 7 in [1].
      __m512i lowest[2], highest[2];
      for (int k = 0; k < 2; ++k) {
        lowest[k] = _mm512_set1_epi64(INT64_MAX), highest[k] = _mm512_set1_epi64(INT64_MIN);
      }
      for (const FineRowSteps* s : {&top, &bottom}) {
        const __m512i offsets = _mm512_sub_epi32(load(s->tl), firstCells);
        for (int k = 0; k < 2; ++k) {
          const auto wide = [k](__m512i x) {
            return _mm512_cvtepi32_epi64(k == 0 ? _mm512_castsi512_si256(x)
                                                : _mm512_extracti64x4_epi64(x, 1));
          };
          __m512i low, high;
          corners(Lanes64{}, wide(load(s->h)), wide(load(s->v)), wide(load(s->dh)), &low, &high);
          const __m512i offset = wide(offsets);
          lowest[k] = _mm512_min_epi64(lowest[k], _mm512_add_epi64(offset, low));
          highest[k] = _mm512_max_epi64(highest[k], _mm512_add_epi64(offset, high));
        }
      }
      // Each group's two blocks side by side, then the groups' in order.
      const __m512i evens = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
      const auto pairs = [&](auto f, const __m512i* x) {
        __m512i y[2];
        for (int k = 0; k < 2; ++k) y[k] = f(x[k], _mm512_shuffle_epi32(x[k], _MM_PERM_BADC));
        return _mm512_permutex2var_epi64(y[0], evens, y[1]);
      };
      const __m512i start = _mm512_cvtepu32_epi64(groupCells);
      const __m512i low =
          _mm512_srai_epi64(_mm512_add_epi64(start, pairs(Lanes64::Min, lowest)), 24);
      const __m512i high =
          _mm512_srai_epi64(_mm512_add_epi64(start, pairs(Lanes64::Max, highest)), 24);
      firstRow = _mm256_and_si256(_mm512_cvtepi64_epi32(low), _mm256_set1_epi32(255));
      rows = _mm512_cvtepi64_epi32(
          _mm512_min_epi64(_mm512_add_epi64(_mm512_sub_epi64(high, low), _mm512_set1_epi64(1)),
                           _mm512_set1_epi64(64)));
    }
    WindowsOf(firstRow, firstCol, _mm256_min_epi32(rows, _mm256_set1_epi32(64)),
              _mm256_min_epi32(cols, _mm256_set1_epi32(512)), out, first);
  }
}

template <BlockFill kKind>
void FineWindowPass(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int groupRow = 0; groupRow < 25; ++groupRow) {
    FineRowSteps top, bottom;
    for (int k = 0; k < 2; ++k) {
      FineRowSteps& steps = k == 0 ? top : bottom;
      if constexpr (CellsOf(kKind) == CellFormat::kBytes) {
        ByteStepsOfRow<4>(grid, 2 * groupRow + k, steps);
      } else {
        StepsOfRow32<kKind, 4>(grid, 2 * groupRow + k, steps);
      }
    }
    RowWindows windows;
    WindowsOfFourBlocks<kKind>(top, bottom, windows);
    for (int group = 0; group < 40; ++group) {
      const PixelBytes bytes = BytesOf(LanesOfFourBlocks<kKind>(top, bottom, group));
      uint8_t* out = &frame[uint16_t(groupRow * 2560 + group * 8)];
      if (windows.shape[group] != 0) {
        DrawThroughWindow(bytes, windows.At(group), texture, out);
      } else {
        DrawTexelByTexel(bytes, texture, out);
      }
    }
  }
}

#pragma GCC pop_options

constexpr auto kPasses =
    ForEveryFill([](auto fill) -> FramePass { return WindowPass<decltype(fill)::value>; });
constexpr auto kFinePasses =
    ForEveryFill([](auto fill) -> FramePass { return FineWindowPass<decltype(fill)::value>; });

bool HasWindowLanes() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}

}  // namespace

FramePass WindowPassFor(BlockFill fill, int16_t blockSize) {
  static const bool kHasLanes = HasWindowLanes();
  if (!kHasLanes) return nullptr;
  return (blockSize == 8 ? kPasses : kFinePasses)[size_t(fill)];
}

}  // namespace render

#else

namespace render {

FramePass WindowPassFor(BlockFill, int16_t) { return nullptr; }

}  // namespace render

#endif  // TUNNEL_FILL_BLOCK_WINDOW
