#include "explore/pixel_loops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && \
    !defined(TUNNEL_PORTABLE_RENDER)
#define TUNNEL_PIXEL_LANES 1
#include <immintrin.h>
#endif

namespace explore {
namespace {

// A run of kRun pixels sums its distances in 32 bits: at most kRun × 181.02 × 2^16 < 2^31.
constexpr int kRun = 128;

[[gnu::always_inline]] inline uint64_t SumDistancesIn(const render::TexelOffsets& drawn,
                                                      const render::TexelOffsets& exact,
                                                      SquaredDistances& squared) {
  uint64_t total = 0;
  for (int run = 0; run < 64000; run += kRun) {
    uint32_t sum = 0;
    for (int p = run; p < run + kRun; ++p) {
      const int da = int8_t(uint8_t((drawn[p] >> 8) - (exact[p] >> 8)));
      const int dd = int8_t(uint8_t(drawn[p] - exact[p]));
      const int s = da * da + dd * dd;
      squared[p] = uint16_t(s);
      sum += uint32_t(int32_t(std::sqrt(float(s)) * float(kDistanceUnit)));
    }
    total += sum;
  }
  return total;
}

uint64_t SumDistancesBaseline(const render::TexelOffsets& drawn, const render::TexelOffsets& exact,
                              SquaredDistances& squared) {
  return SumDistancesIn(drawn, exact, squared);
}

// Pixels `from` … 319 of a row of the heat map (`squared` its first), two
// to an 8-byte store whose spare bytes the next overwrites; the last two
// alone.
void DrawHeatRowFrom(int from, const uint16_t* squared, const std::array<uint32_t, kHeatLevels>& colours,
                     uint8_t* row) {
  auto colour = [&](int x) { return uint64_t(colours[std::min<int>(squared[x], kHeatLevels - 1)]); };
  int x = from;
  for (; x < 320 - 2; x += 2) {
    const uint64_t pair = colour(x) | colour(x + 1) << 24;
    std::memcpy(row + 3 * x, &pair, 8);
  }
  for (; x < 320; ++x) {
    const uint32_t c = uint32_t(colour(x));
    std::memcpy(row + 3 * x, &c, 3);
  }
}

void DrawHeatBaseline(const SquaredDistances& squared, const std::array<uint32_t, kHeatLevels>& colours,
                      uint8_t* rgb, size_t rowBytes) {
  for (int y = 0; y < 200; ++y) DrawHeatRowFrom(0, squared.data() + 320 * y, colours, rgb + y * rowBytes);
}

// Each row's pixels two to an 8-byte store whose spare bytes the next
// overwrites; the last two alone.
void DrawIndicesBaseline(const uint8_t* indices, const std::array<uint32_t, 256>& colours, uint8_t* rgb,
                         size_t rowBytes) {
  for (int y = 0; y < 200; ++y) {
    const uint8_t* const in = indices + 320 * y;
    uint8_t* const row = rgb + y * rowBytes;
    auto pair = [&](int x) { return uint64_t(colours[in[x]]) | uint64_t(colours[in[x + 1]]) << 24; };
    for (int x = 0; x < 318; x += 2) {
      const uint64_t pixels = pair(x);
      std::memcpy(row + 3 * x, &pixels, 8);
    }
    const uint64_t last = pair(318);
    std::memcpy(row + 3 * 318, &last, 6);
  }
}

// The average of each byte of `a` and `b`, rounded up: a | b less half of a ^ b.
uint32_t MixBytes(uint32_t a, uint32_t b) { return (a | b) - ((a ^ b) >> 1 & 0x7F7F7F7F); }

// Edge rows whole, a byte at a time (a loop compilers run in SIMD lanes);
// between them each edge pixel's three bytes and the next pixel's first,
// the fourth put back as it was.
void MixBlockEdgesBaseline(uint8_t* rgb, size_t rowBytes, int blockSize, uint32_t edge) {
  std::array<uint8_t, 960> edgeRow;
  for (int i = 0; i < 960; ++i) edgeRow[size_t(i)] = uint8_t(edge >> 8 * (i % 3));
  for (int y = 0; y < 200; ++y) {
    uint8_t* const row = rgb + y * rowBytes;
    if (y % blockSize == 0) {
      for (int i = 0; i < 960; ++i) row[i] = uint8_t((unsigned(row[i]) + edgeRow[size_t(i)] + 1) >> 1);
      continue;
    }
    for (int x = 0; x < 320; x += blockSize) {  // the last edge column, 316 at most, leaves 4 bytes
      uint32_t pixel;
      std::memcpy(&pixel, row + 3 * x, 4);
      pixel = (MixBytes(pixel, edge) & 0xFFFFFF) | (pixel & 0xFF000000);
      std::memcpy(row + 3 * x, &pixel, 4);
    }
  }
}

// The colours differ only where the texels do: most of a frame is skipped
// 16 pixels at a time. (Gathered eight at a time in AVX2 lanes it took
// twice as long on an AMD EPYC: AVX2 takes this loop too.)
uint64_t SumColourErrorsBaseline(const uint8_t* a, const uint8_t* b, const std::array<uint32_t, 256>& colours) {
  uint64_t sum = 0;  // at most 255² × 3 × 64000
  for (int p = 0; p < 64000; p += 16) {
    if (std::memcmp(a + p, b + p, 16) == 0) continue;
    for (int q = p; q < p + 16; ++q) {
      const uint32_t ca = colours[a[q]], cb = colours[b[q]];
      const int dr = int(ca & 255) - int(cb & 255);
      const int dg = int(ca >> 8 & 255) - int(cb >> 8 & 255);
      const int db = int(ca >> 16 & 255) - int(cb >> 16 & 255);
      sum += uint64_t(dr * dr + dg * dg + db * db);
    }
  }
  return sum;
}

#if defined(TUNNEL_PIXEL_LANES)
[[gnu::target("avx2")]] uint64_t SumDistancesAvx2(const render::TexelOffsets& drawn,
                                                  const render::TexelOffsets& exact,
                                                  SquaredDistances& squared) {
  return SumDistancesIn(drawn, exact, squared);
}
[[gnu::target("avx512f,avx512bw")]] uint64_t SumDistancesAvx512(const render::TexelOffsets& drawn,
                                                               const render::TexelOffsets& exact,
                                                               SquaredDistances& squared) {
  return SumDistancesIn(drawn, exact, squared);
}

// Eight pixels at a time: their colours gathered, packed to 3 bytes each
// within each 128-bit half, and stored as two 16-byte stores whose last 4
// bytes the next pixels overwrite; the last pixels of a row as the
// baseline does.
[[gnu::target("avx2")]] void DrawHeatAvx2(const SquaredDistances& squared,
                                          const std::array<uint32_t, kHeatLevels>& colours, uint8_t* rgb,
                                          size_t rowBytes) {
  const __m256i top = _mm256_set1_epi32(kHeatLevels - 1);
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  for (int y = 0; y < 200; ++y) {
    const uint16_t* const levels = squared.data() + 320 * y;
    uint8_t* const row = rgb + y * rowBytes;
    int x = 0;
    for (; x + 16 <= 320; x += 8) {  // the stores reach 3x + 28 ≤ 3 × 320
      const __m128i s16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + x));
      const __m256i level = _mm256_min_epi32(_mm256_cvtepu16_epi32(s16), top);
      const __m256i c = _mm256_i32gather_epi32(reinterpret_cast<const int*>(colours.data()), level, 4);
      const __m256i packed = _mm256_shuffle_epi8(c, pack);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x), _mm256_castsi256_si128(packed));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x + 12), _mm256_extracti128_si256(packed, 1));
    }
    DrawHeatRowFrom(x, levels, colours, row);
  }
}


// Sixty-four pixels' red, green and blue bytes (a register each) stored
// as 192 bytes of 3-byte pixels: output byte j of register k is component
// (64k + j) % 3 of pixel (64k + j) / 3, red and green taken from the
// two-register pair (green's indices 64 up), blue over them where the mask
// says; three permutes a register.
struct Interleave {
  __m512i redGreen[3], blue[3];
  __mmask64 blueMask[3] = {};

  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] Interleave() {
    alignas(64) uint8_t redGreenIndex[3][64], blueIndex[3][64];
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 64; ++j) {
        const int byte = 64 * k + j, pixel = byte / 3, c = byte % 3;
        redGreenIndex[k][j] = uint8_t(c == 1 ? 64 + pixel : pixel);
        blueIndex[k][j] = uint8_t(pixel);
        if (c == 2) blueMask[k] |= __mmask64(1) << j;
      }
      redGreen[k] = _mm512_load_si512(redGreenIndex[k]);
      blue[k] = _mm512_load_si512(blueIndex[k]);
    }
  }

  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] void Store(__m512i red, __m512i green, __m512i blues,
                                                            uint8_t* out) const {
    for (int k = 0; k < 3; ++k) {
      const __m512i rg = _mm512_permutex2var_epi8(red, redGreen[k], green);
      _mm512_storeu_si512(out + 64 * k, _mm512_mask_permutexvar_epi8(rg, blueMask[k], blue[k], blues));
    }
  }
};

// Sixty-four pixels at a time, with no gather: the levels as bytes look up
// each component in a 128-byte table (two registers, vpermi2b).
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void DrawHeatAvx512(
    const SquaredDistances& squared, const std::array<uint32_t, kHeatLevels>& colours, uint8_t* rgb,
    size_t rowBytes) {
  alignas(64) uint8_t tables[3][128] = {};  // red, green, blue of each level
  for (int level = 0; level < kHeatLevels; ++level) {
    for (int c = 0; c < 3; ++c) tables[c][level] = uint8_t(colours[level] >> 8 * c);
  }
  __m512i low[3], high[3];
  for (int c = 0; c < 3; ++c) {
    low[c] = _mm512_load_si512(tables[c]);
    high[c] = _mm512_load_si512(tables[c] + 64);
  }
  const Interleave interleave;
  const __m512i top = _mm512_set1_epi16(kHeatLevels - 1);
  const __m512i laneOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
  static_assert(320 % 64 == 0, "a row is whole steps");
  for (int p = 0; p < 64000; p += 64) {
    const __m512i s0 = _mm512_min_epu16(_mm512_loadu_si512(squared.data() + p), top);
    const __m512i s1 = _mm512_min_epu16(_mm512_loadu_si512(squared.data() + p + 32), top);
    // Packed a 128-bit lane of each at a time, then the lanes' halves put in order.
    const __m512i levels = _mm512_maskz_permutexvar_epi64(0xFF, laneOrder, _mm512_packus_epi16(s0, s1));
    interleave.Store(_mm512_permutex2var_epi8(low[0], levels, high[0]),
                     _mm512_permutex2var_epi8(low[1], levels, high[1]),
                     _mm512_permutex2var_epi8(low[2], levels, high[2]), rgb + p / 320 * rowBytes + 3 * (p % 320));
  }
}

// Each component (c = 0, 1, 2: the colour's bits 8c to 8c + 7) of the 256
// colours as a 256-byte table in four registers, for two vpermi2b and a
// blend on the index's top bit.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void LoadComponentTables(
    const std::array<uint32_t, 256>& colours, __m512i (&quarter)[3][4]) {
  alignas(64) uint8_t tables[3][256];
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) tables[c][i] = uint8_t(colours[i] >> 8 * c);
  }
  for (int c = 0; c < 3; ++c) {
    for (int q = 0; q < 4; ++q) quarter[c][q] = _mm512_load_si512(tables[c] + 64 * q);
  }
}

// Sixty-four pixels at a time, with no gather: each component looked up in
// a 256-byte table (four registers: two vpermi2b and a blend on the index's
// top bit).
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void DrawIndicesAvx512(const uint8_t* indices,
                                                                     const std::array<uint32_t, 256>& colours,
                                                                     uint8_t* rgb, size_t rowBytes) {
  __m512i quarter[3][4];
  LoadComponentTables(colours, quarter);
  const Interleave interleave;
  for (int p = 0; p < 64000; p += 64) {
    const __m512i index = _mm512_loadu_si512(indices + p);
    const __mmask64 upper = _mm512_movepi8_mask(index);
    __m512i component[3];
    for (int c = 0; c < 3; ++c) {
      component[c] = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(quarter[c][0], index, quarter[c][1]),
                                            _mm512_permutex2var_epi8(quarter[c][2], index, quarter[c][3]));
    }
    interleave.Store(component[0], component[1], component[2], rgb + p / 320 * rowBytes + 3 * (p % 320));
  }
}

// Sixty-four pixels at a time, with no gather: each component of both
// colours looked up in a 256-byte table (four registers: two vpermi2b and
// a blend on the index's top bit), the absolute differences widened,
// squared and summed in pairs (madd); a lane's sum stays below 2^32 (1000
// steps of at most 3 × 2 × 2 × 255²).
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] uint64_t SumColourErrorsAvx512(
    const uint8_t* a, const uint8_t* b, const std::array<uint32_t, 256>& colours) {
  __m512i quarter[3][4];
  LoadComponentTables(colours, quarter);
  const __m512i zero = _mm512_setzero_si512();
  __m512i sums = zero;
  for (int p = 0; p < 64000; p += 64) {
    const __m512i ia = _mm512_loadu_si512(a + p), ib = _mm512_loadu_si512(b + p);
    const __mmask64 upperA = _mm512_movepi8_mask(ia), upperB = _mm512_movepi8_mask(ib);
    for (int c = 0; c < 3; ++c) {
      const __m512i x = _mm512_mask_blend_epi8(upperA, _mm512_permutex2var_epi8(quarter[c][0], ia, quarter[c][1]),
                                               _mm512_permutex2var_epi8(quarter[c][2], ia, quarter[c][3]));
      const __m512i y = _mm512_mask_blend_epi8(upperB, _mm512_permutex2var_epi8(quarter[c][0], ib, quarter[c][1]),
                                               _mm512_permutex2var_epi8(quarter[c][2], ib, quarter[c][3]));
      const __m512i d = _mm512_sub_epi8(_mm512_max_epu8(x, y), _mm512_min_epu8(x, y));
      const __m512i low = _mm512_unpacklo_epi8(d, zero), high = _mm512_unpackhi_epi8(d, zero);
      sums = _mm512_add_epi32(sums, _mm512_madd_epi16(low, low));
      sums = _mm512_add_epi32(sums, _mm512_madd_epi16(high, high));
    }
  }
  alignas(64) uint32_t lanes[16];
  _mm512_store_si512(lanes, sums);
  uint64_t sum = 0;
  for (uint32_t lane : lanes) sum += lane;
  return sum;
}

// A row's 960 bytes as 15 registers of 64: each mixed with the edge
// colour's bytes at its place (vpavgb, the average rounded up), stored
// whole in edge rows and, between them, only at the edge columns' bytes.
[[gnu::target("avx512f,avx512bw")]] void MixBlockEdgesAvx512(uint8_t* rgb, size_t rowBytes, int blockSize,
                                                            uint32_t edge) {
  constexpr int kSteps = 960 / 64;
  alignas(64) uint8_t colours[3][64];  // a register's edge bytes: 64 is 1 more than a multiple of 3
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 64; ++j) colours[k][j] = uint8_t(edge >> 8 * ((64 * k + j) % 3));
  }
  __mmask64 columns[kSteps] = {};
  for (int step = 0; step < kSteps; ++step) {
    for (int j = 0; j < 64; ++j) {
      if ((64 * step + j) / 3 % blockSize == 0) columns[step] |= __mmask64(1) << j;
    }
  }
  __m512i edgeBytes[3];
  for (int k = 0; k < 3; ++k) edgeBytes[k] = _mm512_load_si512(colours[k]);
  for (int y = 0; y < 200; ++y) {
    uint8_t* const row = rgb + y * rowBytes;
    const bool edgeRow = y % blockSize == 0;
    for (int step = 0; step < kSteps; ++step) {
      const __m512i mixed = _mm512_avg_epu8(_mm512_loadu_si512(row + 64 * step), edgeBytes[step % 3]);
      _mm512_mask_storeu_epi8(row + 64 * step, edgeRow ? ~__mmask64(0) : columns[step], mixed);
    }
  }
}
#endif

constexpr PixelLoops kBaseline{"baseline",           cpu::Simd::kNone,        SumDistancesBaseline,
                               DrawHeatBaseline,     SumColourErrorsBaseline, MixBlockEdgesBaseline,
                               DrawIndicesBaseline};

std::vector<PixelLoops> LoopsOfThisProcessor() {
  std::vector<PixelLoops> loops;
#if defined(TUNNEL_PIXEL_LANES)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi")) {
    loops.push_back({"AVX-512", cpu::Simd::kAvx512, SumDistancesAvx512, DrawHeatAvx512,
                     SumColourErrorsAvx512, MixBlockEdgesAvx512, DrawIndicesAvx512});
  }
  if (__builtin_cpu_supports("avx2")) {
    loops.push_back({"AVX2", cpu::Simd::kAvx2, SumDistancesAvx2, DrawHeatAvx2, SumColourErrorsBaseline,
                     MixBlockEdgesBaseline, DrawIndicesBaseline});
  }
#endif
  loops.push_back(kBaseline);
  return loops;
}

const PixelLoops& Chosen() {
  static const PixelLoops kChosen = [] {
    for (const PixelLoops& loops : PixelLoopsHere()) {
      if (cpu::SimdAllowed(loops.level)) return loops;
    }
    return kBaseline;
  }();
  return kChosen;
}

}  // namespace

const std::vector<PixelLoops>& PixelLoopsHere() {
  static const std::vector<PixelLoops> kLoops = LoopsOfThisProcessor();
  return kLoops;
}

uint64_t SumDistances(const render::TexelOffsets& drawn, const render::TexelOffsets& exact,
                      SquaredDistances& squared) {
  return Chosen().sumDistances(drawn, exact, squared);
}

void DrawHeatPixels(const SquaredDistances& squared, const std::array<uint32_t, kHeatLevels>& colours,
                    uint8_t* rgb, size_t rowBytes) {
  Chosen().drawHeat(squared, colours, rgb, rowBytes);
}

uint64_t SumColourErrors(const uint8_t* a, const uint8_t* b, const std::array<uint32_t, 256>& colours) {
  return Chosen().sumColourErrors(a, b, colours);
}

void MixBlockEdges(uint8_t* rgb, size_t rowBytes, int blockSize, uint32_t edge) {
  Chosen().mixBlockEdges(rgb, rowBytes, blockSize, edge);
}

void DrawIndexPixels(const uint8_t* indices, const std::array<uint32_t, 256>& colours, uint8_t* rgb,
                     size_t rowBytes) {
  Chosen().drawIndices(indices, colours, rgb, rowBytes);
}

}  // namespace explore
