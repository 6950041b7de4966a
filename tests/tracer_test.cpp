// The tracer: camera, ray–wall intersection and the GridCells it stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/program_table.h"
#include "render/recipe.h"
#include "render/camera.h"
#include "render/double_rounding.h"
#include "render/grid_cell.h"
#include "render/recipe.h"
#include "render/trace_grid.h"
#include "render/tracer.h"
#include "render/tracer_config.h"

namespace render {
namespace {

// The helpers round each operation once, to a double, as inside TraceCells.
const DoubleRounding kRoundToDouble;


// Texture, grid and frame, each a 64 KiB buffer filled with `fill`.
struct Buffers {
  explicit Buffers(uint8_t fill = 0) : texture(kSegBytes, fill), grid(kSegBytes, fill),
                                       frame(kSegBytes, fill) {}
  std::vector<uint8_t> texture, grid, frame;

  void Trace(double t, const TracerConfig& config) {
    TraceGrid(t, config, SegBuffer{texture.data()}, SegBuffer{grid.data()}, SegBuffer{frame.data()});
  }
  uint32_t Cell(const TracerConfig& config, int i, int j) {
    const SegBuffer g{grid.data()};
    const uint16_t offset = uint16_t(i * 256 + j * CellBytes(config.cellFormat));
    return CellBytes(config.cellFormat) == 2 ? g.Read16(offset) : g.Read32(offset);
  }
};

TEST(TracerTest, WorkedGridCells) {
  struct Case {
    const char* name;
    const TracerConfig* config;
    double t;
    int i, j;
    uint32_t cell;
  };
  const Case cases[] = {
      {"tunnel1", &kTunnel1Tracer, 0.02, 0, 0, 0x98811591},
      {"tunnel1", &kTunnel1Tracer, 0.02, 12, 20, 0x9850F2E7},
      {"tunnel1", &kTunnel1Tracer, 0.02, 25, 40, 0x98A597E0},
      {"tunnel1", &kTunnel1Tracer, 1.0, 0, 0, 0x93D9081C},
      {"tunnel1", &kTunnel1Tracer, 1.0, 12, 20, 0x30B4F111},
      {"tunnel2", &kTunnel2Tracer, 0.02, 0, 0, 0xC416},
      {"tunnel2", &kTunnel2Tracer, 0.02, 25, 40, 0x98F3},
      {"tunnel2", &kTunnel2Tracer, 1.0, 50, 80, 0x9D9F},
      {"tunnel3", &kTunnel3Tracer, 1.0, 0, 0, 0x9FD00252},
      {"tunnel3", &kTunnel3Tracer, 1.0, 12, 20, 0x721DEFD4},
      {"tunnel4", &kTunnel4Tracer, 1.0, 12, 20, 0xF11130B4},
      {"tunnel5", &kTunnel5Tracer, 1.0, 12, 20, 0xEFD4721D},
  };
  for (const Case& c : cases) {
    Buffers b;
    b.Trace(c.t, *c.config);
    EXPECT_EQ(b.Cell(*c.config, c.i, c.j), c.cell)
        << c.name << " t=" << c.t << " (" << c.i << ", " << c.j << ")";
  }
}

// Normalising a ray scales s by the ray's length and leaves the wall point
// where it was, so with equal angle bases the cells agree, halves exchanged.
TEST(TracerTest, NormalisedCellsAreUnnormalisedCellsWithHalvesExchanged) {
  struct Pair {
    const TracerConfig* angleLow;
    const TracerConfig* depthLow;
  };
  const Pair pairs[] = {{&kTunnel1Tracer, &kTunnel4Tracer}, {&kTunnel3Tracer, &kTunnel5Tracer}};
  for (const Pair& p : pairs) {
    for (double t : {0.02, 1.0, 7.3, 123.45, 4000.0}) {
      Buffers a, b;
      a.Trace(t, *p.angleLow);
      b.Trace(t, *p.depthLow);
      for (int i = 0; i < 26; ++i) {
        for (int j = 0; j < 41; ++j) {
          const uint32_t x = a.Cell(*p.angleLow, i, j);
          ASSERT_EQ(x << 16 | x >> 16, b.Cell(*p.depthLow, i, j)) << "t=" << t << " (" << i << ", " << j << ")";
        }
      }
    }
  }
}

// The two intersections have opposite signs; the stored one is behind the
// camera. At t = 0 the camera is the identity, so the ray (128, 0, 128) meets
// the wall at x = −256 with s = −257/128, exactly.
TEST(TracerTest, TakesTheWallPointBehindTheCamera) {
  const Camera camera = MakeCamera(AngleBase::kGrow, 0);
  const std::optional<WallPoint> wall = TraceRay(camera, 128, 0, 128);
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->x, -256);
  EXPECT_EQ(wall->y, 0);
  EXPECT_EQ(wall->z, -513);
}

// ArcTan2 jumps from π to −π across the negative x axis; the rounded angle
// does not, since both ends round to 8000h (80h in bytes).
TEST(TracerTest, AngleIsContinuousAcrossTheSeam) {
  struct Case {
    CellFormat format;
    WallPoint wall;
    uint32_t cell;
  };
  const Case cases[] = {
      {CellFormat::kAngleLow, {-256, 0, -513}, 0xDFF08000},  // depth −8208 wraps to DFF0h
      {CellFormat::kAngleLow, {-256, -1e-9, -513}, 0xDFF08000},
      {CellFormat::kDepthLow, {-256, -1e-9, -513}, 0x8000DFF0},
      {CellFormat::kBytes, {-256, 0, -513}, 0xE080},  // depth −32.06 rounds to −32, E0h
      {CellFormat::kBytes, {-256, -1e-9, -513}, 0xE080},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCell(c.format, c.wall), c.cell) << std::hex << c.cell;
  }
}

// Depths far beyond the 32-bit range of the rounded value still wrap
// exactly; a wall point that is not finite stores 0.
TEST(TracerTest, CellsOfExtremeWallPoints) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    CellFormat format;
    WallPoint wall;
    uint32_t cell;
  };
  const Case cases[] = {
      // z / 16 × 256 = −(2^40 + 3 × 65536 + 5) → low 16 bits FFFBh; angle 0.
      {CellFormat::kAngleLow, {256, 0, -(0x1p36 + 3 * 4096 + 5.0 / 16)}, 0xFFFB0000},
      {CellFormat::kBytes, {256, 0, -0x1p40}, 0x0000},
      {CellFormat::kAngleLow, {kInf, 0, -kInf}, 0x00000000},
      {CellFormat::kDepthLow, {std::nan(""), std::nan(""), std::nan("")}, 0x00000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCell(c.format, c.wall), c.cell) << std::hex << c.cell;
  }
}

// At t = 0 the camera matrix is the identity and the forward ray runs along
// the axis: it meets no wall, and its cell is defined as 0.
TEST(TracerTest, ForwardRayAtTimeZeroStoresZero) {
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    Buffers b(0xAA);
    b.Trace(0, tracer);
    EXPECT_EQ(b.Cell(tracer, tracer.forwardRow, tracer.forwardCol), 0u) << program.name;
    EXPECT_NE(b.Cell(tracer, tracer.forwardRow, tracer.forwardCol + 1), 0u) << program.name;
  }
}

// Only the cells are written: the tail of each 256-byte grid row and the
// bytes after the last row keep their contents, and so does the frame
// buffer beyond its 64000 bytes.
TEST(TracerTest, WritesOnlyTheCellsAndTheFrame) {
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    Buffers b(0xAA);
    b.Trace(0.02, tracer);
    const int rowBytes = tracer.GridCols() * CellBytes(tracer.cellFormat);
    for (int offset = 0; offset < int(kSegBytes); ++offset) {
      const bool inCell = offset / 256 < tracer.GridRows() && offset % 256 < rowBytes;
      if (!inCell) {
        ASSERT_EQ(b.grid[offset], 0xAA) << program.name << " grid offset " << offset;
      }
    }
    for (int offset = 64000; offset < int(kSegBytes); ++offset) {
      ASSERT_EQ(b.frame[offset], 0xAA) << program.name << " frame offset " << offset;
    }
  }
}

}  // namespace
}  // namespace render
