#include "encode/argb.h"

#include <cstring>

#include "cpu/simd.h"

namespace encode {

ColourLookup BuildColourLookup(const ColourTable& colours, PixelLayout layout) {
  ColourLookup lookup;
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = colours[i];
    const uint8_t r = Expand6(c.r), g = Expand6(c.g), b = Expand6(c.b);
    if (layout == PixelLayout::kArgb8888) {
      lookup[i] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    } else {
      const uint8_t bytes[4] = {r, g, b, 0xFF};
      std::memcpy(&lookup[i], bytes, sizeof bytes);
    }
  }
  return lookup;
}

namespace {

void ConvertFramePixelByPixel(const uint8_t* indices, const ColourLookup& lookup, void* pixels,
                              int pitch) {
  auto* row = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < kFrameHeight; ++y, row += pitch, indices += kFrameWidth) {
    auto* out = reinterpret_cast<uint32_t*>(row);
    for (int x = 0; x < kFrameWidth; ++x) out[x] = lookup[indices[x]];
  }
}

}  // namespace

}  // namespace encode

// With GCC on x86-64, processors with AVX2 look eight entries up one by one
// and store them as one 32-byte vector; those with AVX-512 byte permutes
// (AVX512-VBMI) look 64 pixels up at once: the lookup split into its four
// byte planes of 256 bytes, each held in four registers and indexed by two
// permutes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)

// GCC 12 reports the deliberately undefined lanes inside its own AVX-512
// intrinsics as uninitialised once they are inlined, and notes that 64-byte
// vectors pass differently, which matters to no caller here.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

#include <immintrin.h>

namespace encode {

namespace {

#pragma GCC push_options
#pragma GCC target("avx2")

void ConvertFrameInAvx2(const uint8_t* indices, const ColourLookup& lookup, void* pixels,
                        int pitch) {
  auto* row = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < kFrameHeight; ++y, row += pitch, indices += kFrameWidth) {
    for (int x = 0; x < kFrameWidth; x += 8) {
      uint64_t i;
      std::memcpy(&i, indices + x, 8);
      const auto at = [&](int k) { return int(lookup[uint8_t(i >> 8 * k)]); };
      const __m256i eight = _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 4 * x), eight);
    }
  }
}

#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi")

void ConvertFrameInAvx512(const uint8_t* indices, const ColourLookup& lookup, void* pixels,
                         int pitch) {
  // planes[4k + j]: byte k (0 blue .. 3 alpha) of entries 64j .. 64j + 63.
  __m512i planes[16];
  const __m512i byteK = _mm512_set_epi8(
      63, 59, 55, 51, 47, 43, 39, 35, 31, 27, 23, 19, 15, 11, 7, 3,
      62, 58, 54, 50, 46, 42, 38, 34, 30, 26, 22, 18, 14, 10, 6, 2,
      61, 57, 53, 49, 45, 41, 37, 33, 29, 25, 21, 17, 13, 9, 5, 1,
      60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0);
  for (int j = 0; j < 4; ++j) {
    // Entries 64j + 16q .. + 15, sorted by byte: 16 bytes of plane 0, then 1, 2, 3.
    __m512i q[4];
    for (int k = 0; k < 4; ++k) {
      q[k] = _mm512_permutexvar_epi8(byteK, _mm512_loadu_si512(&lookup[64 * j + 16 * k]));
    }
    // Plane k of all 64 entries: 16-byte group k of each q, in order.
    const __m512i q01lo = _mm512_shuffle_i64x2(q[0], q[1], _MM_SHUFFLE(1, 0, 1, 0));
    const __m512i q23lo = _mm512_shuffle_i64x2(q[2], q[3], _MM_SHUFFLE(1, 0, 1, 0));
    const __m512i q01hi = _mm512_shuffle_i64x2(q[0], q[1], _MM_SHUFFLE(3, 2, 3, 2));
    const __m512i q23hi = _mm512_shuffle_i64x2(q[2], q[3], _MM_SHUFFLE(3, 2, 3, 2));
    planes[j] = _mm512_shuffle_i64x2(q01lo, q23lo, _MM_SHUFFLE(2, 0, 2, 0));
    planes[4 + j] = _mm512_shuffle_i64x2(q01lo, q23lo, _MM_SHUFFLE(3, 1, 3, 1));
    planes[8 + j] = _mm512_shuffle_i64x2(q01hi, q23hi, _MM_SHUFFLE(2, 0, 2, 0));
    planes[12 + j] = _mm512_shuffle_i64x2(q01hi, q23hi, _MM_SHUFFLE(3, 1, 3, 1));
  }
  // The unpacking below interleaves within 128-bit lanes; the indices are
  // put in the order that makes its four results pixels 0..15, 16..31, …:
  // byte 16L + 4j + k takes pixel 16j + 4L + k.
  alignas(64) uint8_t order[64];
  for (int L = 0; L < 4; ++L) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 4; ++k) order[16 * L + 4 * j + k] = uint8_t(16 * j + 4 * L + k);
    }
  }
  const __m512i unpackOrder = _mm512_load_si512(order);
  auto* row = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < kFrameHeight; ++y, row += pitch, indices += kFrameWidth) {
    for (int x = 0; x < kFrameWidth; x += 64) {
      const __m512i index = _mm512_permutexvar_epi8(unpackOrder, _mm512_loadu_si512(indices + x));
      const __mmask64 upper = _mm512_movepi8_mask(index);  // entries 128..255
      __m512i plane[4];
      for (int k = 0; k < 4; ++k) {
        const __m512i low = _mm512_permutex2var_epi8(planes[4 * k], index, planes[4 * k + 1]);
        const __m512i high = _mm512_permutex2var_epi8(planes[4 * k + 2], index, planes[4 * k + 3]);
        plane[k] = _mm512_mask_blend_epi8(upper, low, high);
      }
      const __m512i blueGreenLow = _mm512_unpacklo_epi8(plane[0], plane[1]);
      const __m512i blueGreenHigh = _mm512_unpackhi_epi8(plane[0], plane[1]);
      const __m512i redAlphaLow = _mm512_unpacklo_epi8(plane[2], plane[3]);
      const __m512i redAlphaHigh = _mm512_unpackhi_epi8(plane[2], plane[3]);
      auto* out = reinterpret_cast<uint32_t*>(row) + x;
      _mm512_storeu_si512(out, _mm512_unpacklo_epi16(blueGreenLow, redAlphaLow));
      _mm512_storeu_si512(out + 16, _mm512_unpackhi_epi16(blueGreenLow, redAlphaLow));
      _mm512_storeu_si512(out + 32, _mm512_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
      _mm512_storeu_si512(out + 48, _mm512_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
    }
  }
}

#pragma GCC pop_options

}  // namespace

ConvertFrameFunction ConvertFrameIn(ConvertLanes lanes) {
  __builtin_cpu_init();
  switch (lanes) {
    case ConvertLanes::kPixelByPixel:
      return ConvertFramePixelByPixel;
    case ConvertLanes::kAvx2:
      return __builtin_cpu_supports("avx2") ? ConvertFrameInAvx2 : nullptr;
    case ConvertLanes::kAvx512Vbmi:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                     __builtin_cpu_supports("avx512vbmi")
                 ? ConvertFrameInAvx512
                 : nullptr;
  }
  return nullptr;
}

}  // namespace encode

#else

namespace encode {

ConvertFrameFunction ConvertFrameIn(ConvertLanes lanes) {
  return lanes == ConvertLanes::kPixelByPixel ? ConvertFramePixelByPixel : nullptr;
}

}  // namespace encode

#endif

namespace encode {

namespace {

// The widest lanes this processor has and TUNNEL_SIMD allows.
ConvertLanes WidestLanes() {
  const struct {
    ConvertLanes lanes;
    cpu::Simd level;
  } kWidestFirst[] = {{ConvertLanes::kAvx512Vbmi, cpu::Simd::kAvx512},
                      {ConvertLanes::kAvx2, cpu::Simd::kAvx2}};
  for (const auto& choice : kWidestFirst) {
    if (cpu::SimdAllowed(choice.level) && ConvertFrameIn(choice.lanes)) return choice.lanes;
  }
  return ConvertLanes::kPixelByPixel;
}

}  // namespace

ConvertLanes ChosenLanes() {
  static const ConvertLanes kLanes = WidestLanes();
  return kLanes;
}

const char* LanesName(ConvertLanes lanes) {
  switch (lanes) {
    case ConvertLanes::kPixelByPixel:
      return "pixel by pixel";
    case ConvertLanes::kAvx2:
      return "AVX2";
    case ConvertLanes::kAvx512Vbmi:
      return "AVX-512 VBMI";
  }
  return "pixel by pixel";
}

void ConvertFrame(const uint8_t* indices, const ColourLookup& lookup, void* pixels, int pitch) {
  static const ConvertFrameFunction kConvert = ConvertFrameIn(ChosenLanes());
  kConvert(indices, lookup, pixels, pitch);
}

}  // namespace encode
