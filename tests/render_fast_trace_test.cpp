// The batch tracer against the reference arithmetic: the fast arctangent
// keeps its error bound, and every GridCell the grid pass stores equals the
// cell of TraceRay and EncodeCell with the standard arctangent, over
// thousands of frames of every deliverable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "timing/rate.h"
#include "explore/timeline.h"
#include "render/program_table.h"
#include "render/recipe.h"
#include "render/angles.h"
#include "render/double_rounding.h"
#include "render/fast_arctan.h"
#include "render/grid_cell.h"
#include "render/ray_cells.h"
#include "render/trace_grid.h"
#include "render/tracer.h"
#include "render/tracer_config.h"
#include "tests/reference_ray.h"

namespace render {
namespace {

// The helpers round each operation once, to a double, as inside TraceCells.
const DoubleRounding kRoundToDouble;


uint32_t StoredCell(const TracerConfig& config, const std::vector<uint8_t>& grid, int i, int j) {
  const SegBuffer g{const_cast<uint8_t*>(grid.data())};
  const uint16_t offset = uint16_t(i * 256 + j * CellBytes(config.cellFormat));
  return config.cellFormat == CellFormat::kBytes ? g.Read16(offset) : g.Read32(offset);
}

// Whether the reference's scaled angle lies within `margin` of a rounding
// boundary, where the fast arctangent's value is not trusted.
bool NearRoundingBoundary(const TracerConfig& config, const std::optional<WallPoint>& wall,
                          double margin) {
  if (!wall) return false;
  const double angle = ScaledAngle(config.cellFormat, ArcTan2(wall->y, wall->x));
  return std::fabs(std::fabs(angle - std::nearbyint(angle)) - 0.5) < margin;
}

// Checks every cell of the grid traced for t; returns how many of them lie
// near a rounding boundary.
int ExpectGridMatchesReference(const Program& program, double t) {
  const TracerConfig tracer = TracerFor(program.recipe);
  std::vector<uint8_t> grid(kSegBytes);
  TraceCells(t, tracer, SegBuffer{grid.data()});
  const Camera camera = MakeCamera(tracer.angleBase, t);
  int nearBoundary = 0;
  for (int i = 0; i < tracer.GridRows(); ++i) {
    for (int j = 0; j < tracer.GridCols(); ++j) {
      // The grid pass one ray at a time in the plain reference arithmetic.
      const std::optional<WallPoint> wall = ReferenceWall(tracer, camera, j, i);
      const uint32_t expected = EncodeCell(tracer.cellFormat, wall);
      const uint32_t stored = StoredCell(tracer, grid, i, j);
      if (stored != expected) {
        ADD_FAILURE() << program.name << " t=" << t << " cell (" << i << ", " << j << ") " << std::hex
                      << stored << " instead of " << expected;
        return nearBoundary;
      }
      nearBoundary += NearRoundingBoundary(tracer, wall, 1e-4);
    }
  }
  return nearBoundary;
}

TEST(RenderFastTraceTest, FastArcTanKeepsItsBound) {
  // Quotients across [0, 1], densest around tan(π/8) where the reduction
  // switches, and the ends.
  double worst = 0;
  const auto check = [&worst](double n, double d) {
    const double error = std::fabs(FastArcTanOfRatio(n, d) - std::atan(n / d));
    worst = std::fmax(worst, error);
    ASSERT_LE(error, kFastArcTanError) << "arctan(" << n << " / " << d << ")";
  };
  for (int k = 0; k <= 2000000; ++k) check(k / 2000000.0, 1);
  for (int k = -1000; k <= 1000; ++k) check(0.41421356237309503 + k * 1e-12, 1);
  for (double d : {1e-300, 3e-5, 0.7, 12345.0, 1e300}) {
    check(0, d);
    check(d, d);
    check(d / 3, d);
  }
  // The bound is not loose by orders of magnitude: the series' remainder
  // is reached near |u| = √2 − 1.
  EXPECT_GT(worst, kFastArcTanError / 4);
}

// Frames 1 to 2000 of each deliverable's flight, and later times of a long
// flight.
TEST(RenderFastTraceTest, GridCellsEqualTheReferenceOverAFlight) {
  for (const Program& program : kPrograms) {
    int nearBoundary = 0;
    for (int n = 1; n <= 2000; ++n) nearBoundary += ExpectGridMatchesReference(program, n * 0.02);
    for (int n = 1; n <= 200; ++n) nearBoundary += ExpectGridMatchesReference(program, n * 123.456789);
    // The sample reaches the cells that the reference arithmetic settles.
    EXPECT_GT(nearBoundary, 0) << program.name;
  }
}

// Times where the fast path meets its limits: the forward ray along the
// axis (t = 0), depths beyond 32 bits (rays nearly along the axis at tiny t;
// a camera far down the tunnel, on either side of where the depths are
// first reduced, |z0| = 2^26), and times not on the frame loop's steps.
TEST(RenderFastTraceTest, GridCellsEqualTheReferenceAtExtremeTimes) {
  constexpr double kReduced = (0x1p26 - 256) / 500;  // where |z0| = 2^26
  for (const Program& program : kPrograms) {
    for (double t : {0.0, 1e-300, 1e-12, 1e-7, 3e-5, -0.02, -77.7, 1e5, kReduced - 0.01, kReduced,
                     kReduced + 0.01, -kReduced, 4.2e6, 1e9, 1e15}) {
      ExpectGridMatchesReference(program, t);
    }
  }
}

// Frames of long flights at the frame loop's own times: about frame 10^7,
// 13.4 million (where 16 |z0| first passes 2^31), 10^8, 10^9 and 10^12, and
// from frame 1.41e16 on, where the time stands still at 2^48 and the depth
// is near 2^61.
TEST(RenderFastTraceTest, GridCellsEqualTheReferenceOnLongFlights) {
  for (const Program& program : kPrograms) {
    for (int64_t from : {int64_t(10'000'000), int64_t(13'421'700), int64_t(100'000'000),
                         int64_t(1'000'000'000), int64_t(1'000'000'000'000),
                         int64_t(14'073'748'835'532'800)}) {
      double t = explore::TimeOfFrame(from);
      for (int n = 0; n < 150; ++n, t = timing::AdvanceTime(t)) ExpectGridMatchesReference(program, t);
    }
  }
}

// Rays of any direction, cameras of any angle, in every build of the loops
// this processor runs: each cell as TraceRay and EncodeCell give it, each
// normalised ray as the baseline's.
TEST(RenderFastTraceTest, RunsOfAnyRaysEqualTheReference) {
  uint32_t seed = 2024;
  const auto uniform = [&seed](double lo, double hi) {
    seed = seed * 1664525 + 1013904223;
    return lo + (hi - lo) * (seed >> 8) / double(1 << 24);
  };
  RayRun rays;
  uint32_t cells[kMaxRunRays];
  for (int run = 0; run < 400; ++run) {
    const Camera camera = MakeCamera(run % 2 ? AngleBase::kGrow : AngleBase::kSwing,
                                     uniform(-1e4, 1e4));
    rays.count = 1 + run % kMaxRunRays;
    for (int k = 0; k < rays.count; ++k) {
      rays.x[k] = uniform(-200, 200);
      rays.y[k] = uniform(-200, 200);
      rays.z[k] = uniform(-200, 200);
    }
    if (run % 7 == 0) rays.x[0] = rays.y[0] = 0, rays.z[0] = 1;  // along the camera's axis
    RayRun baselineNormal = rays;
    RayLoopsHere().back().normalise(baselineNormal);
    for (const RayLoops& loops : RayLoopsHere()) {
      RayRun normal = rays;
      loops.normalise(normal);
      for (int k = 0; k < rays.count; ++k) {
        ASSERT_EQ(std::memcmp(&normal.x[k], &baselineNormal.x[k], sizeof(double)), 0);
        ASSERT_EQ(std::memcmp(&normal.y[k], &baselineNormal.y[k], sizeof(double)), 0);
        ASSERT_EQ(std::memcmp(&normal.z[k], &baselineNormal.z[k], sizeof(double)), 0)
            << loops.name << " run " << run << " ray " << k;
      }
      for (CellFormat format : {CellFormat::kAngleLow, CellFormat::kDepthLow, CellFormat::kBytes}) {
        loops.trace(camera, format, rays, cells);
        for (int k = 0; k < rays.count; ++k) {
          ASSERT_EQ(cells[k],
                    EncodeCell(format, TraceRay(camera, rays.x[k], rays.y[k], rays.z[k])))
              << loops.name << " run " << run << " ray " << k;
        }
      }
    }
  }
}

}  // namespace
}  // namespace render
