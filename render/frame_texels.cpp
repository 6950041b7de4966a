#include "render/frame_texels.h"

#include <cmath>

#include "render/angles.h"
#include "render/camera.h"
#include "render/double_rounding.h"
#include "render/grid_cell.h"
#include "render/ray_cells.h"
#include "render/trace_grid.h"

namespace render {

namespace {

// A texture whose every texel holds its row (the angle byte) or its column
// (the depth byte).
struct CoordinateTexture {
  explicit CoordinateTexture(bool rows) {
    for (uint32_t k = 0; k < kSegBytes; ++k) texels[k] = uint8_t(rows ? k >> 8 : k);
  }
  std::array<uint8_t, kSegBytes> texels;
};

// The integer part of v (towards minus infinity) modulo 256, defined for
// every finite v however large; NaN and ±infinity give 0.
uint8_t FloorToLow8(double v) {
  if (!std::isfinite(v)) return 0;
  double low = std::fmod(std::floor(v), 256.0);  // exact, in (−256, 256)
  if (low < 0) low += 256.0;
  return uint8_t(low);
}

// Texels per unit of the format's scaled coordinates: the 32-bit cells count
// in 1/256 texels, the byte cells in whole texels.
double TexelsPerUnit(CellFormat format) { return format == CellFormat::kBytes ? 1 : 1.0 / 256; }

}  // namespace

void DrawnTexelOffsets(double t, const TracerConfig& config, SegBuffer grid, SegBuffer frame,
                       TexelOffsets& offsets) {
  static CoordinateTexture rows(true), columns(false);
  TraceGrid(t, config, SegBuffer{rows.texels.data()}, grid, frame);
  for (int p = 0; p < 64000; ++p) offsets[p] = uint16_t(frame[uint16_t(p)] << 8);
  TraceGrid(t, config, SegBuffer{columns.texels.data()}, grid, frame);
  for (int p = 0; p < 64000; ++p) offsets[p] |= frame[uint16_t(p)];
}

uint16_t ExactTexel(CellFormat format, const std::optional<WallPoint>& wall) {
  if (!wall) return 0;
  const double perUnit = TexelsPerUnit(format);  // a power of two: scaling by it is exact
  const uint8_t angle = FloorToLow8(ScaledAngle(format, ArcTan2(wall->y, wall->x)) * perUnit);
  const uint8_t depth = FloorToLow8(ScaledDepth(format, wall->z) * perUnit);
  return uint16_t(angle << 8 | depth);
}

void ExactTexelOffsets(double t, const TracerConfig& config, TexelOffsets& offsets) {
  const DoubleRounding rounding;  // the same bits on every processor, as in TraceCells
  const Camera camera = MakeCamera(config.angleBase, t);
  // Grid columns per pixel: an exact power of two, so x × step is x / blockSize exactly.
  const double step = 1.0 / config.blockSize;
  RayRun rays;
  rays.count = 320;
  uint32_t cells[320];
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      rays.x[x] = x * step - config.forwardCol;
      rays.y[x] = y * step - config.forwardRow;
      rays.z[x] = 128;
    }
    if (config.normaliseRays) NormaliseRays(rays);
    // The row is traced as the grid pass traces its points, to 8.8 cells
    // rounded to nearest, each equal to the reference arithmetic's. A
    // coordinate rounded to k + f/256 with f ≠ 0 lies strictly between k and
    // k + 1, so its integer part is k: the cell's integer byte. (For byte
    // cells the angle's scale, 256 / 6.283124 rows a radian, differs from
    // the 8.8 cells' in the last bits only, far less than 1/512 of a
    // texel.) Only a fraction byte of 0 leaves the integer part open; those
    // rays, about one in a hundred, are traced again by the reference.
    TraceRayCells(camera, CellFormat::kAngleLow, rays, cells);
    uint16_t* row = offsets.data() + y * 320;
    int open = 0;  // rays of the row whose integer parts are open
    for (int x = 0; x < 320; ++x) {
      const uint32_t cell = cells[x];  // 8.8 depth high, 8.8 angle low
      row[x] = uint16_t((cell & 0xFF00) | cell >> 24);
      open += int((cell & 0xFF) == 0) | int((cell & 0xFF0000) == 0);
    }
    if (open == 0) continue;
    for (int x = 0; x < 320; ++x) {
      const uint32_t cell = cells[x];
      if ((cell & 0xFF) == 0 || (cell >> 16 & 0xFF) == 0) {
        row[x] = ExactTexel(config.cellFormat, TraceRay(camera, rays.x[x], rays.y[x], rays.z[x]));
      }
    }
  }
}

}  // namespace render
