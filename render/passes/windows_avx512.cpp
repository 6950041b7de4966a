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

#include <algorithm>
#include <cstdint>

#include "render/passes/block_reach.h"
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

// Whether the block's texels fit a window of 128 or 256 bytes, and which:
// the smaller preferred, then rows of 64 texels, loaded whole (most blocks
// reach one or two texture rows), then fewer and wider rows.
template <BlockFill kKind>
[[gnu::always_inline]] inline bool FindWindow(const BlockSteps& s, Window* window) {
  const BlockReach reach = ReachOf<kKind>(s);
  const int64_t rows = reach.rows, cols = reach.cols;
  const int firstCol = reach.firstCol;
  if (firstCol + cols > 256 || rows > 16) return false;  // runs round a row's end, or too tall
  // The narrowest width that holds the columns (16 .. 128 texels), then as
  // wide as the rows allow, up to 64.
  int narrowest = 4;
  while (cols > 1 << narrowest) ++narrowest;
  for (const int chunks : {2, 4}) {
    int shift = 6;
    while (shift > narrowest && rows << shift > 64 * chunks) --shift;
    if (narrowest > 6) shift = narrowest;
    if (rows << shift <= 64 * chunks) {
      // Moved left at a texture row's end, so that the 64-byte loads stay
      // in the row (and in the texture at its last row).
      *window = Window{reach.firstRow, std::min(firstCol, 256 - (1 << shift)), shift, chunks};
      return true;
    }
  }
  return false;
}

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi")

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

// The 64 texels looked up in a window of kChunks × 64 bytes: one permute
// over two chunks, or two whose results bit 7 of the index chooses between.
template <int kShift, int kChunks>
[[gnu::always_inline]] inline void DrawFromWindow(__m512i angles, __m512i depths, const Window& w, SegBuffer texture,
                    uint8_t* out) {
  // Window row × width + window column, a byte. Shifting 16-bit lanes moves
  // no bit across a byte: a row index is below kChunks × 64 >> kShift.
  const __m512i row = _mm512_sub_epi8(angles, _mm512_set1_epi8(char(w.firstRow)));
  const __m512i col = _mm512_sub_epi8(depths, _mm512_set1_epi8(char(w.firstCol)));
  const __m512i index = _mm512_add_epi8(_mm512_slli_epi16(row, kShift), col);
  __m512i texels = _mm512_permutex2var_epi8(WindowChunk<kShift, 0>(w, texture), index,
                                            WindowChunk<kShift, 1>(w, texture));
  if constexpr (kChunks == 4) {
    const __m512i upper = _mm512_permutex2var_epi8(WindowChunk<kShift, 2>(w, texture), index,
                                                   WindowChunk<kShift, 3>(w, texture));
    texels = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), texels, upper);
  }
  StoreBlock(texels, out);
}

// The texels of the block through its window.
[[gnu::always_inline]] inline void DrawThroughWindow(const Lanes& lanes, const Window& w,
                                                     SegBuffer texture, uint8_t* out) {
  // The integer bytes of two lanes' PackedCoords: bytes 0..15 the depth
  // bytes (bit 8..15) of the first's 16 pixels, 16..31 their angle bytes
  // (24..31), 32..63 the same of the second's.
  const __m512i pick = _mm512_set_epi8(
      127, 123, 119, 115, 111, 107, 103, 99, 95, 91, 87, 83, 79, 75, 71, 67,
      125, 121, 117, 113, 109, 105, 101, 97, 93, 89, 85, 81, 77, 73, 69, 65,
      63, 59, 55, 51, 47, 43, 39, 35, 31, 27, 23, 19, 15, 11, 7, 3,
      61, 57, 53, 49, 45, 41, 37, 33, 29, 25, 21, 17, 13, 9, 5, 1);
  const __m512i top = _mm512_permutex2var_epi8(lanes.rows[0], pick, lanes.rows[1]);
  const __m512i bottom = _mm512_permutex2var_epi8(lanes.rows[2], pick, lanes.rows[3]);
  const __m512i d = _mm512_shuffle_i64x2(top, bottom, _MM_SHUFFLE(2, 0, 2, 0));
  const __m512i a = _mm512_shuffle_i64x2(top, bottom, _MM_SHUFFLE(3, 1, 3, 1));
  switch (w.chunks << 3 | w.shift) {
    case 2 << 3 | 4: return DrawFromWindow<4, 2>(a, d, w, texture, out);
    case 2 << 3 | 5: return DrawFromWindow<5, 2>(a, d, w, texture, out);
    case 2 << 3 | 6: return DrawFromWindow<6, 2>(a, d, w, texture, out);
    case 2 << 3 | 7: return DrawFromWindow<7, 2>(a, d, w, texture, out);
    case 4 << 3 | 4: return DrawFromWindow<4, 4>(a, d, w, texture, out);
    case 4 << 3 | 5: return DrawFromWindow<5, 4>(a, d, w, texture, out);
    case 4 << 3 | 6: return DrawFromWindow<6, 4>(a, d, w, texture, out);
    default: return DrawFromWindow<7, 4>(a, d, w, texture, out);
  }
}

// A block whose texels fit no window: its Texture offsets, then one texel
// at a time.
[[gnu::always_inline]] inline void DrawTexelByTexel(const Lanes& lanes, SegBuffer texture,
                                                    uint8_t* out) {
  alignas(64) uint32_t offsets[64];
  for (int k = 0; k < 4; ++k) {
    const __m512i p = lanes.rows[k];
    const __m512i angleByte = _mm512_and_si512(_mm512_srli_epi32(p, 16), _mm512_set1_epi32(0xFF00));
    const __m512i depthByte = _mm512_and_si512(_mm512_srli_epi32(p, 8), _mm512_set1_epi32(0x00FF));
    _mm512_store_si512(offsets + 16 * k, _mm512_or_si512(angleByte, depthByte));
  }
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) out[320 * r + c] = texture[uint16_t(offsets[8 * r + c])];
  }
}

template <BlockFill kKind>
void WindowPass(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 25; ++blockRow) {
    const BlockRowSteps<kKind> rowSteps(grid, blockRow);
    for (int blockCol = 0; blockCol < 40; ++blockCol) {
      const BlockSteps steps = rowSteps.At(blockCol);
      const Lanes lanes = LanesOf<kKind>(steps);
      uint8_t* out = &frame[uint16_t(blockRow * 2560 + blockCol * 8)];
      Window window;
      if (FindWindow<kKind>(steps, &window)) {
        DrawThroughWindow(lanes, window, texture, out);
      } else {
        DrawTexelByTexel(lanes, texture, out);
      }
    }
  }
}

#pragma GCC pop_options

constexpr auto kPasses =
    ForEveryFill([](auto fill) -> FramePass { return WindowPass<decltype(fill)::value>; });

bool HasWindowLanes() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}

}  // namespace

FramePass WindowPassFor(BlockFill fill, int16_t blockSize) {
  static const bool kHasLanes = HasWindowLanes();
  return kHasLanes && blockSize == 8 ? kPasses[size_t(fill)] : nullptr;
}

}  // namespace render

#else

namespace render {

FramePass WindowPassFor(BlockFill, int16_t) { return nullptr; }

}  // namespace render

#endif  // TUNNEL_FILL_BLOCK_WINDOW
