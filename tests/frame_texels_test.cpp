// The texels a frame shows: the exact per-pixel trace against its reference
// arithmetic and against the programs at their grid points, and the texels
// a program draws read back through coordinate textures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/program_table.h"
#include "render/recipe.h"
#include "render/camera.h"
#include "render/frame_texels.h"
#include "render/grid_cell.h"
#include "render/trace_grid.h"
#include "tests/checker_texture.h"
#include "tests/reference_ray.h"

namespace render {
namespace {


// Frame times across the flight: early, turned well away, and late enough
// that the depth runs to large values (frames 1, 250, 1001, 20000).
const double kTimes[] = {0.02, 5.0, 20.02, 400.0};

// The exact trace's definition, ray by ray: the pixel at its own grid
// position, normalised with the program's formula, traced by the reference.
uint16_t ReferenceTexel(const TracerConfig& config, const Camera& camera, int x, int y) {
  return ExactTexel(config.cellFormat, ReferenceWall(config, camera, double(x) / config.blockSize,
                                                     double(y) / config.blockSize));
}

TEST(ExactTexelOffsets, EveryPixelIsTheReferenceTraceOfItsRay) {
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    for (const double t : kTimes) {
      const Camera camera = MakeCamera(tracer.angleBase, t);
      TexelOffsets offsets;
      ExactTexelOffsets(t, tracer, offsets);
      int wrong = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const uint16_t expected = ReferenceTexel(tracer, camera, x, y);
          if (offsets[y * 320 + x] != expected && ++wrong <= 3) {
            ADD_FAILURE() << program.name << " t=" << t << " pixel (" << x << "," << y << "): " << std::hex
                          << offsets[y * 320 + x] << " instead of " << expected;
          }
        }
      }
      EXPECT_EQ(wrong, 0) << program.name << " t=" << t;
    }
  }
}

// At a grid point the program shows the cell's integer bytes, the exact trace
// the integer parts of the unrounded coordinates: the same texel, or (where
// the cell's rounding carried into the next texel) the one above it. 8.8
// cells carry in about one case in 512; whole-texel cells (tunnel2) in half.
TEST(ExactTexelOffsets, AgreesWithTheProgramsAtTheirGridPoints) {
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes);
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    const TracerConfig& config = tracer;
    const double mostCarried = config.cellFormat == CellFormat::kBytes ? 0.65 : 0.02;
    for (const double t : kTimes) {
      TexelOffsets drawn, exact;
      DrawnTexelOffsets(t, config, SegBuffer{grid.data()}, SegBuffer{frame.data()}, drawn);
      ExactTexelOffsets(t, config, exact);
      int points = 0, carried = 0;
      for (int i = 0; i < config.BlockRows(); ++i) {
        for (int j = 0; j < config.BlockCols(); ++j) {
          const int p = i * config.blockSize * 320 + j * config.blockSize;
          const int angleAbove = uint8_t((drawn[p] >> 8) - (exact[p] >> 8));
          const int depthAbove = uint8_t(drawn[p] - exact[p]);
          EXPECT_LE(angleAbove, 1) << program.name << " t=" << t << " grid point (" << i << "," << j << ")";
          EXPECT_LE(depthAbove, 1) << program.name << " t=" << t << " grid point (" << i << "," << j << ")";
          ++points;
          carried += angleAbove + depthAbove;
        }
      }
      EXPECT_LT(carried, mostCarried * 2 * points) << program.name << " t=" << t;
    }
  }
}

TEST(ExactTexel, IntegerPartsRoundTowardsMinusInfinityAndWrap) {
  // Wall points on the radius-256 wall; angle in rows = radians × 40.744063.
  struct Case {
    const char* what;
    CellFormat format;
    WallPoint wall;
    uint16_t texel;
  };
  const double r = 256;
  const Case cases[] = {
      {"on the x axis, depth 0", CellFormat::kAngleLow, {r, 0, 0}, 0x0000},
      {"depth 15.9 units: column 0", CellFormat::kAngleLow, {r, 0, 15.9}, 0x0000},
      {"depth 16 units: column 1", CellFormat::kAngleLow, {r, 0, 16}, 0x0001},
      {"depth -0.1 units: column 255", CellFormat::kDepthLow, {r, 0, -0.1}, 0x00FF},
      {"depth -4096 units: column 0 again", CellFormat::kBytes, {r, 0, -4096}, 0x0000},
      {"just above the x axis: row 0", CellFormat::kAngleLow, {r, 0.001, 0}, 0x0000},
      {"just below the x axis: row 255", CellFormat::kAngleLow, {r, -0.001, 0}, 0xFF00},
      {"just below the x axis, byte cells: row 255", CellFormat::kBytes, {r, -0.001, 0}, 0xFF00},
      {"on the y axis: 1.570781 rad, row 64", CellFormat::kAngleLow, {0, r, 0}, 0x4000},
      {"negative x axis: row 128", CellFormat::kDepthLow, {-r, 0, 0}, 0x8000},
      {"a wall point far down the tunnel", CellFormat::kAngleLow, {r, 0, -1e15 - 40}, 0x00FD},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExactTexel(c.format, c.wall), c.texel) << c.what;
  }
  EXPECT_EQ(ExactTexel(CellFormat::kAngleLow, std::nullopt), 0) << "no wall point";
}

TEST(DrawnTexelOffsets, AreTheTexelsTraceGridDraws) {
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes), scratch(kSegBytes);
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    TexelOffsets drawn;
    DrawnTexelOffsets(5.0, tracer, SegBuffer{grid.data()}, SegBuffer{scratch.data()}, drawn);
    TraceGrid(5.0, tracer, SegBuffer{texture.data()}, SegBuffer{grid.data()}, SegBuffer{frame.data()});
    int wrong = 0;
    for (int p = 0; p < 64000; ++p) wrong += frame[p] != texture[drawn[p]];
    EXPECT_EQ(wrong, 0) << program.name;
  }
}

}  // namespace
}  // namespace render
