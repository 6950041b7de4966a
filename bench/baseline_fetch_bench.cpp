// Baseline/Fetch/WAY: the fetch floor, one texel fetched and stored per
// pixel, addressed by a precomputed map of 16-bit Texture offsets (those of
// tunnel1's frame at the benchmarks' first frame time), in each way this
// processor has: unrolled scalar loads and byte stores, the same with eight
// texels stored as one 64-bit word, AVX2 gathers of eight, AVX-512 gathers
// of sixteen. Baseline/Fetch: the fastest of them, found by
// timing each when the benchmark starts; the context line "fetch floor"
// names it. Each way's loop lies in a function of its own, which the build
// starts on a 64-byte boundary, so that the code around it moves none of
// them from build to build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "render/recipe.h"
#include "render/trace_grid.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TUNNEL_FETCH_GATHERS 1
#include <immintrin.h>
#endif

namespace {

using FetchLoop = void (*)(const uint8_t* texture, const uint16_t* map, uint8_t* out);

// Eight pixels a step, so that the loop's own count and branch hardly
// weigh in the floor, each texel stored as it is loaded.
[[gnu::noinline]] void FetchScalar(const uint8_t* texture, const uint16_t* map, uint8_t* out) {
  for (int p = 0; p < 64000; p += 8) {
    for (int k = 0; k < 8; ++k) out[p + k] = texture[map[p + k]];
  }
}

// Eight texels loaded, shifted into one 64-bit word and stored at once.
[[gnu::noinline]] void FetchScalarWords(const uint8_t* texture, const uint16_t* map,
                                        uint8_t* out) {
  for (int p = 0; p < 64000; p += 8) {
    uint64_t word = 0;
    for (int k = 7; k >= 0; --k) word = word << 8 | texture[map[p + k]];
    std::memcpy(out + p, &word, 8);  // little-endian: pixel p + k in byte k
  }
}

#if defined(TUNNEL_FETCH_GATHERS)
// Four gathers of eight 32-bit words (the texel in the low byte; the
// texture has three bytes to spare past its end), packed to 32 bytes.
[[gnu::noinline, gnu::target("avx2")]] void FetchAvx2(const uint8_t* texture, const uint16_t* map,
                                                       uint8_t* out) {
  const __m256i low = _mm256_set1_epi32(0xFF);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (int p = 0; p < 64000; p += 32) {
    __m256i words[4];
    for (int k = 0; k < 4; ++k) {
      const __m256i index = _mm256_cvtepu16_epi32(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + p + 8 * k)));
      words[k] = _mm256_and_si256(
          _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture), index, 1), low);
    }
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(words[0], words[1]),
                                              _mm256_packus_epi32(words[2], words[3]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p),
                        _mm256_permutevar8x32_epi32(bytes, order));
  }
}

// GCC 12 reports the deliberately undefined lanes inside its own AVX-512
// intrinsics (`__Y = __Y`) as uninitialised once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// One gather of sixteen 32-bit words a step, their low bytes stored.
[[gnu::noinline, gnu::target("avx512f")]] void FetchAvx512(const uint8_t* texture,
                                                            const uint16_t* map, uint8_t* out) {
  for (int p = 0; p < 64000; p += 16) {
    const __m512i index = _mm512_cvtepu16_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + p)));
    const __m512i words = _mm512_i32gather_epi32(index, texture, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + p), _mm512_cvtepi32_epi8(words));
  }
}
#pragma GCC diagnostic pop
#endif

struct Way {
  const char* name;
  FetchLoop loop;
};

std::vector<Way> WaysOfThisProcessor() {
  std::vector<Way> ways{{"scalar", FetchScalar}};
  if constexpr (std::endian::native == std::endian::little) {
    ways.push_back({"scalar-words", FetchScalarWords});
  }
#if defined(TUNNEL_FETCH_GATHERS)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) ways.push_back({"avx2-gather", FetchAvx2});
  if (__builtin_cpu_supports("avx512f")) ways.push_back({"avx512-gather", FetchAvx512});
#endif
  return ways;
}

// The texture (with bytes to spare past its end for the gathers' words),
// the offset map and the frame.
struct FetchBuffers {
  std::vector<uint8_t> texture;
  render::TexelOffsets offsets =
      bench::TexelOffsets(render::kTunnel1Tracer, bench::FrameTime(bench::kFirstFrame));
  std::vector<uint8_t> frame = std::vector<uint8_t>(kSegBytes);
  FetchBuffers() {
    texture = bench::CheckerTexture();
    texture.resize(texture.size() + 64);
  }
  void Run(FetchLoop loop) { loop(texture.data(), offsets.data(), frame.data()); }
};

void Fetch(benchmark::State& state, FetchLoop loop) {
  FetchBuffers b;
  for (auto _ : state) {
    b.Run(loop);
    benchmark::DoNotOptimize(b.frame.data());
    benchmark::ClobberMemory();
  }
}

// The way whose best of a few hundred runs is the shortest, after checking
// that every way stores the same frame.
const Way& Fastest(const std::vector<Way>& ways) {
  FetchBuffers b;
  b.Run(FetchScalar);
  const std::vector<uint8_t> expected = b.frame;
  const Way* fastest = &ways.front();
  double best = 1e30;
  for (const Way& way : ways) {
    std::fill(b.frame.begin(), b.frame.end(), uint8_t(0));
    b.Run(way.loop);
    if (b.frame != expected) {
      std::fprintf(stderr, "Baseline/Fetch/%s stores another frame\n", way.name);
      std::exit(2);
    }
    double shortest = 1e30;
    for (int n = 0; n < 300; ++n) {
      const auto start = std::chrono::steady_clock::now();
      b.Run(way.loop);
      benchmark::DoNotOptimize(b.frame.data());
      shortest = std::min(shortest, std::chrono::duration<double>(
                                        std::chrono::steady_clock::now() - start).count());
    }
    if (shortest < best) best = shortest, fastest = &way;
  }
  return *fastest;
}

const bool kRegistered = [] {
  static const std::vector<Way> kWays = WaysOfThisProcessor();
  const Way& fastest = Fastest(kWays);
  benchmark::AddCustomContext("fetch floor", std::string("Baseline/Fetch/") + fastest.name);
  benchmark::RegisterBenchmark("Baseline/Fetch", Fetch, fastest.loop);
  for (const Way& way : kWays) {
    benchmark::RegisterBenchmark((std::string("Baseline/Fetch/") + way.name).c_str(), Fetch,
                                 way.loop);
  }
  return true;
}();

}  // namespace
