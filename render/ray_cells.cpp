#include "render/ray_cells.h"

#include <cmath>

#include "render/angles.h"
#include "render/fast_arctan.h"
#include "render/tracer.h"

namespace render {

namespace {

// The nearest integer to v, ties to even, for |v| < 2^51 under the default
// rounding mode: adding 1.5 × 2^52 leaves no fraction bits, so the addition
// itself rounds v, and the subtraction is exact. That needs the addition
// rounded once, to a double (the caller holds a DoubleRounding): a sum kept
// with more bits, then stored, rounds twice, and a v within 2^-12 of a half
// would first round onto the half and then to the even integer.
inline double NearestInteger(double v) {
  constexpr double kShifter = 0x1.8p52;
  return (v + kShifter) - kShifter;
}

// How near a scaled angle may lie to a rounding boundary (an odd multiple of
// 1/2) before the fast arctangent's result is not trusted to round as the
// standard one's would. From an arctangent off by at most kFastArcTanError,
// the angle's remaining steps (1.570781 − t, π − r, the sign, × 40.74406…,
// × 256; or × 256, ÷ 6.283124) move the scaled angle by at most
// 10430.49 × (kFastArcTanError + 3 × 2^-52) + 2^-38 < 3.03e-5, 10430.49 being
// the largest scale, 40.74406298522837 × 256.
constexpr double kAngleMargin = 4e-5;
static_assert(kAngleMargin > 10430.49 * (kFastArcTanError + 3 * 0x1p-52) + 0x1p-38);

// ScaledAngle with the whole-row scale's quotient taken as a product by its
// rounded reciprocal: off by a few units in the last place of an angle below
// 129 (under 1e-13), far inside kAngleMargin, and a division fewer a ray.
template <CellFormat kFormat>
[[gnu::always_inline]] inline double NearScaledAngle(double turn) {
  if constexpr (kFormat == CellFormat::kBytes) return turn * (256 / 6.283124);
  return ScaledAngle(kFormat, turn);
}

// The depth coordinate reduced modulo 65536 and rounded to the nearest
// integer (ties to even), in [−32768, 32768], for |v| < 2^67; its low 16 bits
// are RoundToLow16(v). v / 65536 is exact, and below 2^51 NearestInteger
// rounds it to an integer w; v − 65536 w is then exact (both are multiples of
// v's last place, at most 65536 for |v| < 2^67, and their difference is at
// most 32768), and differs from v by a multiple of 65536, which changes
// neither the low 16 bits nor the parity that a tie rounds to.
//
// The ranges a flight reaches: the frame loop's time grows by 0.02 a frame
// until it reaches 2^48, whose last place is 1/16: a step of less than half
// that rounds back to it. So every frame has 0 ≤ t ≤ 2^48 and the camera's
// z0 = −256 − 500 t lies in [−1.41e17, −256]. A wall point's z = z0 + s dz
// differs from z0 by at most 257 |dz| / √(dx² + dy²) (the point lies within
// 257 of the camera across the axis), so its depth, 16 z (z / 16 in the
// bytes format), stays below 2^62 for every ray more than 1.8e-15 rad off
// the axis. The fast path therefore holds at every frame number there is;
// only a ray within that of the axis, at any time, is left to the reference.
constexpr double kReducibleLimit = 0x1p67;
[[gnu::always_inline]] inline double NearestLow16(double v) {
  const double wraps = NearestInteger(v * 0x1p-16);
  return NearestInteger(v - wraps * 65536);
}

// Nearer the tunnel's start the rounded depth itself converts to a 32-bit
// integer, four operations a ray fewer: up to this magnitude exactly.
constexpr double kInt32Limit = 2147483647.0;

// How the depth is brought into a 32-bit integer: rounded as it stands
// (kNear: with |z0| below kNearZ0 every depth is below 2^31 but those of rays
// within 4e-6 rad of the axis, |s dz| ≥ 2^26, which the reference takes),
// or reduced modulo 65536 first (kFar, anywhere). Both give the reference's
// bits; the camera chooses one for a whole run.
enum class Depths { kNear, kFar };
constexpr double kNearZ0 = 0x1p26;

// How a byte cell's two bytes are joined: in 16-bit integers or in 32-bit
// ones. The same bits; GCC 12 builds the loop over eight doubles (AVX-512)
// only with the 32-bit join (else over four, a third slower), and the loops
// over four and two run fastest with the 16-bit one.
enum class ByteJoin { k16, k32 };

// WallPointAlong for AxisNormal(d) > 0, without forming the root it does
// not take: −qb + root ≥ −qb − root for root ≥ 0, rounding keeps that order
// and so does dividing by 2 × qa > 0, so MinReal(s1, s2) is always s2. Any
// other direction gives NaNs or infinities here, and its ray is left to the
// reference. With the camera at (1, 0), qb = 2 × (1 × dx + 0 × dy) is 2 × dx
// and the point's y = 0 + s × dy is s × dy, each but for the sign of a zero,
// which neither qb² nor −qb − root (root > 0) nor the angle (a zero ordinate
// of either sign counts as not negative) sees; where 0 × dy is not a zero,
// dy and so qa are infinite or NaN, and s is NaN.
[[gnu::always_inline]] inline WallPoint WallPointBehind(const Camera& camera, Direction d) {
  const double qa = AxisNormal(d);
  static_assert(kCameraX == 1 && kCameraY == 0);
  const double qb = 2 * d.x;
  const double root = std::sqrt(qb * qb - 4 * qa * kWallQc);
  const double s = (-qb - root) / (2 * qa);
  return WallPoint{kCameraX + s * d.x, s * d.y, camera.z0 + s * d.z};
}

template <CellFormat kFormat, Depths kDepths, ByteJoin kJoin>
[[gnu::always_inline]] inline void TraceRunAs(const Camera& camera, const RayRun& rays,
                                              uint32_t* cells) {
  const int count = rays.count;
  // In stages over the whole run, each a short loop whose iterations the
  // processor can overlap.
  double wallX[kMaxRunRays], wallY[kMaxRunRays], wallZ[kMaxRunRays], axisNormal[kMaxRunRays];
  for (int k = 0; k < count; ++k) {
    const Direction d = WorldDirection(camera, rays.x[k], rays.y[k], rays.z[k]);
    const WallPoint wall = WallPointBehind(camera, d);
    wallX[k] = wall.x;
    wallY[k] = wall.y;
    wallZ[k] = wall.z;
    axisNormal[k] = AxisNormal(d);
  }
  // The coordinates rounded to integers and packed; a ray that the fast
  // path leaves to the reference is marked 1 in leftOver (doubles, so that
  // the loop's lanes are all of one width) and counted.
  double leftOver[kMaxRunRays];
  int unsettled = 0;
  for (int k = 0; k < count; ++k) {
    // No wall point lies at the origin; one that did would get a NaN from
    // 0 / 0 and be left to the reference.
    const double turn = ArcTan2OffOrigin(wallY[k], wallX[k], FastArcTanOfRatio);
    const double angle = NearScaledAngle<kFormat>(turn);
    const double depth = ScaledDepth(kFormat, wallZ[k]);
    const double nearAngle = NearestInteger(angle);
    const double nearDepth = kDepths == Depths::kNear ? NearestInteger(depth) : NearestLow16(depth);
    // A NaN (no wall point) fails every comparison. Plain & keeps every
    // lane's arithmetic unconditional.
    const bool ok = (axisNormal[k] != 0) & (std::fabs(angle - nearAngle) < 0.5 - kAngleMargin) &
                    (std::fabs(depth) < (kDepths == Depths::kNear ? kInt32Limit : kReducibleLimit));
    leftOver[k] = ok ? 0 : 1;
    const int32_t a = int32_t(ok ? nearAngle : 0), d = int32_t(ok ? nearDepth : 0);
    if constexpr (kFormat != CellFormat::kBytes) {
      cells[k] = PackCell(kFormat, uint16_t(a), uint16_t(d));
    } else if constexpr (kJoin == ByteJoin::k16) {  // as PackCell joins them
      cells[k] = uint16_t(uint16_t(d) << 8 | uint8_t(a));
    } else {
      cells[k] = (uint32_t(d) << 8 | (uint32_t(a) & 0xFF)) & 0xFFFF;
    }
    unsettled += !ok;
  }
  if (unsettled == 0) return;
  // The rest by the reference arithmetic, one ray at a time.
  for (int k = 0; k < count; ++k) {
    if (leftOver[k] != 0) {
      cells[k] = EncodeCell(kFormat, TraceRay(camera, rays.x[k], rays.y[k], rays.z[k]));
    }
  }
}

[[gnu::always_inline]] inline void NormaliseIn(RayRun& rays) {
  for (int k = 0; k < rays.count; ++k) {
    const double x = rays.x[k], y = rays.y[k], z = rays.z[k];
    const double length = std::sqrt((x * x + y * y) + z * z);
    rays.x[k] /= length;
    rays.y[k] /= length;
    rays.z[k] /= length;
  }
}

template <Depths kDepths, ByteJoin kJoin>
[[gnu::always_inline]] inline void TraceFormat(const Camera& camera, CellFormat format,
                                               const RayRun& rays, uint32_t* cells) {
  using enum CellFormat;
  switch (format) {
    case kAngleLow: return TraceRunAs<kAngleLow, kDepths, kJoin>(camera, rays, cells);
    case kDepthLow: return TraceRunAs<kDepthLow, kDepths, kJoin>(camera, rays, cells);
    case kBytes: return TraceRunAs<kBytes, kDepths, kJoin>(camera, rays, cells);
  }
}

template <ByteJoin kJoin = ByteJoin::k16>
[[gnu::always_inline]] inline void TraceIn(const Camera& camera, CellFormat format,
                                           const RayRun& rays, uint32_t* cells) {
  if (std::fabs(camera.z0) < kNearZ0) {
    return TraceFormat<Depths::kNear, kJoin>(camera, format, rays, cells);
  }
  return TraceFormat<Depths::kFar, kJoin>(camera, format, rays, cells);
}

void NormaliseBaseline(RayRun& rays) { NormaliseIn(rays); }
void TraceBaseline(const Camera& camera, CellFormat format, const RayRun& rays, uint32_t* cells) {
  TraceIn(camera, format, rays, cells);
}

// On x86-64 these loops are built three times, for the baseline instruction
// set (two lanes of doubles), AVX2 (four) and AVX-512 (eight), the one this
// processor runs and TUNNEL_SIMD allows being picked at the first call. All
// do the same IEEE operations in the same order (no fused multiply-add), so
// their results are the same bit for bit. (Built by clang 14 as clones
// picked at load time, the program ran these loops' AVX-512 instructions on
// a processor without them, so clang builds the baseline loops only.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && \
    !defined(TUNNEL_PORTABLE_RENDER)
#define TUNNEL_RAY_LANES 1

[[gnu::target("avx2")]] void NormaliseAvx2(RayRun& rays) { NormaliseIn(rays); }
[[gnu::target("avx2")]] void TraceAvx2(const Camera& camera, CellFormat format,
                                       const RayRun& rays, uint32_t* cells) {
  TraceIn(camera, format, rays, cells);
}
[[gnu::target("avx512f")]] void NormaliseAvx512(RayRun& rays) { NormaliseIn(rays); }
[[gnu::target("avx512f")]] void TraceAvx512(const Camera& camera, CellFormat format,
                                            const RayRun& rays, uint32_t* cells) {
  TraceIn<ByteJoin::k32>(camera, format, rays, cells);
}
#endif

constexpr RayLoops kBaseline{"baseline", cpu::Simd::kNone, NormaliseBaseline, TraceBaseline};

std::vector<RayLoops> LoopsOfThisProcessor() {
  std::vector<RayLoops> loops;
#if defined(TUNNEL_RAY_LANES)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) {
    loops.push_back({"AVX-512", cpu::Simd::kAvx512, NormaliseAvx512, TraceAvx512});
  }
  if (__builtin_cpu_supports("avx2")) {
    loops.push_back({"AVX2", cpu::Simd::kAvx2, NormaliseAvx2, TraceAvx2});
  }
#endif
  loops.push_back(kBaseline);
  return loops;
}

const RayLoops& Chosen() {
  static const RayLoops kChosen = [] {
    for (const RayLoops& loops : RayLoopsHere()) {
      if (cpu::SimdAllowed(loops.level)) return loops;
    }
    return kBaseline;
  }();
  return kChosen;
}

}  // namespace

const std::vector<RayLoops>& RayLoopsHere() {
  static const std::vector<RayLoops> kLoops = LoopsOfThisProcessor();
  return kLoops;
}

const char* ChosenRayLoops() { return Chosen().name; }

void NormaliseRays(RayRun& rays) { Chosen().normalise(rays); }

void TraceRayCells(const Camera& camera, CellFormat format, const RayRun& rays, uint32_t* cells) {
  Chosen().trace(camera, format, rays, cells);
}

}  // namespace render
