#include "render/exact_rows.h"

#include <cmath>

#include "render/angles.h"
#include "render/fast_arctan.h"
#include "render/frame_texels.h"
#include "render/tracer.h"

namespace render {

namespace {

// The largest integer not above v, for |v| < 2^51. With SSE4.1's rounding
// (kRound, the AVX2 and AVX-512 builds) one instruction; without it, adding
// and taking away 1.5 × 2^52 rounds v to the nearest integer under the
// default rounding mode (the caller's arithmetic rounds each operation
// once, to a double), which is one too many when it lies above v.
template <bool kRound>
[[gnu::always_inline]] inline double Floor(double v) {
  if constexpr (kRound) return std::floor(v);
  constexpr double kShifter = 0x1.8p52;
  const double nearest = (v + kShifter) - kShifter;
  return nearest > v ? nearest - 1 : nearest;
}

// Texture rows per radian of the wall point's angle, as ExactTexel scales
// it: 40.74406298522837 × 256 / 256 in the 32-bit formats (the powers of
// two are exact), 256 / 6.283124 (taken here as a product by its rounded
// reciprocal, a few units in the last place off) in the byte format.
inline double RowsPerRadian(CellFormat format) {
  return format == CellFormat::kBytes ? 256 / 6.283124 : 40.74406298522837;
}

// How near an angle in rows may lie to a whole row before the fast
// arctangent's result is not trusted to fall on the same side as the
// standard one's: an arctangent off by at most kFastArcTanError radians,
// three more roundings of a value below 4 (1.570781 − t, π − r; the sign is
// exact), the scale (at most 40.7441 rows a radian) and its own rounding
// and the reciprocal's (below 2^-40 of a value under 129 rows).
constexpr double kRowMargin = 1.6e-7;
static_assert(kRowMargin > 40.7441 * (kFastArcTanError + 3 * 0x1p-51) + 0x1p-40);

struct ExactRayOf {
  double x, y, z;
};

// The reference for a ray the fast path leaves: one copy of it, called for
// about one ray in a hundred thousand, not one inlined into every build.
[[gnu::noinline]] uint16_t ReferenceTexel(const Camera& camera, CellFormat format, const ExactRayOf& r) {
  return ExactTexel(format, TraceRay(camera, r.x, r.y, r.z));
}

// Texel columns up to this magnitude are taken to whole columns by Floor
// and converted to 32-bit integers exactly.
constexpr double kColumnLimit = 0x1p30;

template <bool kNormalise, bool kRound>
[[gnu::always_inline]] inline void RunAs(const Camera& camera, CellFormat format, const double* xs, double y,
                                         int count, uint16_t* texels) {
  const double rowsPerRadian = RowsPerRadian(format);
  // In stages over the whole run, each a short loop whose iterations the
  // processor can overlap.
  // Rays as cast share Y and Z along the row, and so their products by the
  // camera's matrix; normalised ones are divided by their lengths first.
  double rayX[kExactRun], rayY[kExactRun], rayZ[kExactRun];
  if constexpr (kNormalise) {
    for (int k = 0; k < count; ++k) {
      const double x = xs[k], z = 128;
      const double length = std::sqrt((x * x + y * y) + z * z);
      rayX[k] = x / length;
      rayY[k] = y / length;
      rayZ[k] = z / length;
    }
  }
  const auto ray = [&](int k) {
    return kNormalise ? ExactRayOf{rayX[k], rayY[k], rayZ[k]} : ExactRayOf{xs[k], y, 128};
  };
  // The wall point as the grid pass's loops find it (ray_cells.cpp: the
  // smaller root only, the camera at (1, 0)), bit for bit TraceRay's where
  // the axis normal is not 0; then its texel, a ray that the fast path
  // leaves to the reference marked −1 and counted.
  int32_t wide[kExactRun];  // the texels, narrowed after the loop: AVX-512 F has no 16-bit lanes
  int unsettled = 0;
  for (int k = 0; k < count; ++k) {
    const ExactRayOf r = ray(k);
    const Direction d = WorldDirection(camera, r.x, r.y, r.z);
    const double qa = AxisNormal(d);
    const double qb = 2 * d.x;
    // 4 × qa × kWallQc, the power of two moved onto the constant: the same bits.
    const double root = std::sqrt(qb * qb - qa * (4 * kWallQc));
    const double s = (-qb - root) / (2 * qa);
    const double wallX = kCameraX + s * d.x, wallY = s * d.y, wallZ = camera.z0 + s * d.z;
    const double rows = ArcTan2OffOrigin(wallY, wallX, FastArcTanOfRatio) * rowsPerRadian;
    const double columns = wallZ / 16;  // ExactTexel's z / 16 (× 256 / 256): exact
    const double row = Floor<kRound>(rows), column = Floor<kRound>(columns);
    const double fraction = rows - row;
    // A NaN (no wall point) fails every comparison. Plain & keeps every
    // lane's arithmetic unconditional.
    const bool ok = (qa != 0) & (fraction > kRowMargin) & (fraction < 1 - kRowMargin) &
                    (std::fabs(columns) < kColumnLimit);
    const int32_t angleByte = int32_t(ok ? row : 0) & 0xFF, depthByte = int32_t(ok ? column : 0) & 0xFF;
    wide[k] = ok ? angleByte << 8 | depthByte : -1;
    unsettled += !ok;
  }
  for (int k = 0; k < count; ++k) texels[k] = uint16_t(wide[k]);
  if (unsettled == 0) return;
  // The rest by the reference arithmetic, one ray at a time.
  for (int k = 0; k < count; ++k) {
    if (wide[k] < 0) {
      texels[k] = ReferenceTexel(camera, format, ray(k));
    }
  }
}

template <bool kRound>
[[gnu::always_inline]] inline void Run(const Camera& camera, CellFormat format, bool normalise,
                                       const double* xs, double y, int count, uint16_t* texels) {
  // The formats differ in the angle's scale alone, a value: one build serves all three.
  if (normalise) return RunAs<true, kRound>(camera, format, xs, y, count, texels);
  RunAs<false, kRound>(camera, format, xs, y, count, texels);
}

void RunBaseline(const Camera& camera, CellFormat format, bool normalise, const double* xs, double y,
                 int count, uint16_t* texels) {
  Run<false>(camera, format, normalise, xs, y, count, texels);
}

// Built as ray_cells.cpp builds its loops, and for the same reasons: the
// baseline (two lanes of doubles), AVX2 (four) and AVX-512 (eight) on
// x86-64 with GCC, the same IEEE operations in the same order in each.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && \
    !defined(TUNNEL_PORTABLE_RENDER)
#define TUNNEL_EXACT_LANES 1

[[gnu::target("avx2")]] void RunAvx2(const Camera& camera, CellFormat format, bool normalise,
                                     const double* xs, double y, int count, uint16_t* texels) {
  Run<true>(camera, format, normalise, xs, y, count, texels);
}
[[gnu::target("avx512f")]] void RunAvx512(const Camera& camera, CellFormat format, bool normalise,
                                          const double* xs, double y, int count, uint16_t* texels) {
  Run<true>(camera, format, normalise, xs, y, count, texels);
}
#endif

constexpr ExactRunLoops kBaseline{"baseline", cpu::Simd::kNone, RunBaseline};

std::vector<ExactRunLoops> LoopsOfThisProcessor() {
  std::vector<ExactRunLoops> loops;
#if defined(TUNNEL_EXACT_LANES)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) loops.push_back({"AVX-512", cpu::Simd::kAvx512, RunAvx512});
  if (__builtin_cpu_supports("avx2")) loops.push_back({"AVX2", cpu::Simd::kAvx2, RunAvx2});
#endif
  loops.push_back(kBaseline);
  return loops;
}

}  // namespace

const std::vector<ExactRunLoops>& ExactRunLoopsHere() {
  static const std::vector<ExactRunLoops> kLoops = LoopsOfThisProcessor();
  return kLoops;
}

const ExactRunLoops& ChosenExactRunLoops() {
  static const ExactRunLoops kChosen = [] {
    for (const ExactRunLoops& loops : ExactRunLoopsHere()) {
      if (cpu::SimdAllowed(loops.level)) return loops;
    }
    return kBaseline;
  }();
  return kChosen;
}

}  // namespace render
