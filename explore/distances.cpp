/*
 * Sums the wrapped texel distances between two frames with one loop body compiled several times.
 * SumDistances goes through Chosen, which settles on a build at its first call and keeps it.
 * Chosen picks from the list in DistanceLoopsHere, itself built once, so later calls add little
 * more than an indirect call.
 */
#include "explore/distances.h"

#include <cmath>

namespace explore {
namespace {

// A run of kRun pixels sums in 32 bits: at most kRun × 181.02 × 2^16 < 2^31.
constexpr int kRun = 128;

// Inlined into each caller so that the body is compiled for that caller's instruction set; as a
// separate function it would get only the baseline's.
[[gnu::always_inline]] inline uint64_t SumIn(const render::TexelOffsets& drawn,
                                             const render::TexelOffsets& exact,
                                             std::array<uint16_t, 64000>& squared) {
  uint64_t total = 0;
  // kRun must divide 64000 (500 runs here), since the inner loop has no end check of its own.
  for (int run = 0; run < 64000; run += kRun) {
    uint32_t sum = 0;
    for (int p = run; p < run + kRun; ++p) {
      // The cast to a signed byte takes the shorter way round 256: 250 against 3 leaves 247, which
      // becomes -9.
      const int da = int8_t(uint8_t((drawn[p] >> 8) - (exact[p] >> 8)));
      const int dd = int8_t(uint8_t(drawn[p] - exact[p]));
      const int s = da * da + dd * dd;
      squared[p] = uint16_t(s);
      // Truncating each term to an integer makes the sum independent of the order in which lanes
      // add; s = 2 adds 92681.
      sum += uint32_t(int32_t(std::sqrt(float(s)) * float(kDistanceUnit)));
    }
    total += sum;
  }
  return total;
}

uint64_t SumBaseline(const render::TexelOffsets& drawn, const render::TexelOffsets& exact,
                     std::array<uint16_t, 64000>& squared) {
  return SumIn(drawn, exact, squared);
}

// On x86-64 the loop is also built for AVX2 and AVX-512 (wider lanes of the
// same integer and single-precision operations, so the same bits), as the
// renderer's loops are.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && \
    !defined(TUNNEL_PORTABLE_RENDER)
#define TUNNEL_DISTANCE_LANES 1
[[gnu::target("avx2")]] uint64_t SumAvx2(const render::TexelOffsets& drawn,
                                         const render::TexelOffsets& exact,
                                         std::array<uint16_t, 64000>& squared) {
  return SumIn(drawn, exact, squared);
}
[[gnu::target("avx512f,avx512bw")]] uint64_t SumAvx512(const render::TexelOffsets& drawn,
                                                       const render::TexelOffsets& exact,
                                                       std::array<uint16_t, 64000>& squared) {
  return SumIn(drawn, exact, squared);
}
#endif

constexpr DistanceLoop kBaseline{"baseline", cpu::Simd::kNone, SumBaseline};

std::vector<DistanceLoop> LoopsOfThisProcessor() {
  std::vector<DistanceLoop> loops;
#if defined(TUNNEL_DISTANCE_LANES)
  __builtin_cpu_init();
  // SumAvx512 is compiled for both features, so a processor with only one of them must not be
  // offered it.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    loops.push_back({"AVX-512", cpu::Simd::kAvx512, SumAvx512});
  }
  if (__builtin_cpu_supports("avx2")) loops.push_back({"AVX2", cpu::Simd::kAvx2, SumAvx2});
#endif
  loops.push_back(kBaseline);
  return loops;
}

const DistanceLoop& Chosen() {
  static const DistanceLoop kChosen = [] {
    for (const DistanceLoop& loop : DistanceLoopsHere()) {
      if (cpu::SimdAllowed(loop.level)) return loop;
    }
    return kBaseline;
  }();
  return kChosen;
}

}  // namespace

const std::vector<DistanceLoop>& DistanceLoopsHere() {
  static const std::vector<DistanceLoop> kLoops = LoopsOfThisProcessor();
  return kLoops;
}

uint64_t SumDistances(const render::TexelOffsets& drawn, const render::TexelOffsets& exact,
                      std::array<uint16_t, 64000>& squared) {
  return Chosen().sum(drawn, exact, squared);
}

}  // namespace explore
