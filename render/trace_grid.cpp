#include "render/trace_grid.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "render/double_rounding.h"
#include "render/passes/choose.h"
#include "render/ray_cells.h"
#include "render/tracer_config.h"

namespace render {

namespace {

// Block rows outer, block columns inner; the offsets of each block's top-left
// cell and pixel are carried along by additions.
template <typename Fill>
void BlockPass(const TracerConfig& config, Fill fill, SegBuffer texture, SegBuffer grid,
               SegBuffer frame) {
  const uint16_t cellStep = CellBytes(config.cellFormat);
  const uint16_t pixelStep = uint16_t(config.blockSize);
  const uint16_t cellRowSkip = uint16_t(config.RowBytes() - config.BlockCols() * cellStep);
  const uint16_t pixelRowSkip = uint16_t(320 * config.blockSize - 320);
  uint16_t cellOffset = 0;
  uint16_t pixelOffset = 0;
  for (int16_t row = 0; row < config.BlockRows(); ++row) {
    for (int16_t col = 0; col < config.BlockCols(); ++col) {
      if constexpr (std::is_same_v<Fill, FillBlockAtOffsets>) {
        fill(texture, grid, cellOffset, frame, pixelOffset);
      } else {
        fill(col, row, texture, grid, frame);
      }
      cellOffset += cellStep;
      pixelOffset += pixelStep;
    }
    cellOffset += cellRowSkip;
    pixelOffset += pixelRowSkip;
  }
}

// The low kBytes bytes of each of `count` cells, low byte first, at `out`.
template <int kBytes>
void StoreCells(const uint32_t* cells, int count, uint8_t* out) {
  for (int j = 0; j < count; ++j, out += kBytes) {
    for (int b = 0; b < kBytes; ++b) out[b] = uint8_t(cells[j] >> 8 * b);
  }
}

// Four grid rows to a run (41 or 81 rays a row): the lanes run on through
// the ends of rows, and a run of a multiple of four rays leaves none to the
// loops' scalar ends.
constexpr int kRowsPerRun = 4;
static_assert(kRowsPerRun * 81 <= kMaxRunRays);

// The camera-space rays of a grid's points, normalised where the tracer
// normalises them, in runs of kRowsPerRun grid rows: the same in every
// frame, so worked out once for each grid.
using GridRays = std::vector<RayRun>;

GridRays RaysOfGrid(const TracerConfig& config) {
  const DoubleRounding rounding;  // the same bits on every processor
  GridRays runs;
  const int cols = config.GridCols();
  for (int first = 0; first < config.GridRows(); first += kRowsPerRun) {
    const int rows = std::min(kRowsPerRun, config.GridRows() - first);
    RayRun& rays = runs.emplace_back();
    rays.count = rows * cols;
    for (int r = 0, k = 0; r < rows; ++r) {
      for (int j = 0; j < cols; ++j, ++k) {
        rays.x[k] = j - config.forwardCol;
        rays.y[k] = first + r - config.forwardRow;
        rays.z[k] = 128;
      }
    }
    if (config.normaliseRays) NormaliseRays(rays);
  }
  return runs;
}

// The rays of the grid `config` traces, kept from the first frame on for
// every grid that has been traced (a few, each under 100 KiB).
const GridRays& RaysFor(const TracerConfig& config) {
  using Key = std::tuple<int16_t, int16_t, int16_t, bool>;
  static std::mutex mutex;
  static std::map<Key, GridRays> grids;
  const std::lock_guard<std::mutex> lock(mutex);
  const Key key{config.blockSize, config.forwardCol, config.forwardRow, config.normaliseRays};
  auto found = grids.find(key);
  if (found == grids.end()) found = grids.emplace(key, RaysOfGrid(config)).first;
  return found->second;
}

}  // namespace

void TraceCells(double t, const TracerConfig& config, SegBuffer grid) {
  const DoubleRounding rounding;  // the same bits on every processor
  const Camera camera = MakeCamera(config.angleBase, t);
  const uint16_t cellBytes = CellBytes(config.cellFormat);
  const int cols = config.GridCols();
  uint32_t cells[kMaxRunRays];
  int gridRow = 0;
  for (const RayRun& run : RaysFor(config)) {
    TraceRayCells(camera, config.cellFormat, run, cells);
    // A grid row (at most 81 cells of 4 bytes from gridRow × 512,
    // gridRow ≤ 50) never runs round the end of the buffer: its bytes are
    // stored in turn, low byte first.
    for (int k = 0; k < run.count; k += cols, ++gridRow) {
      uint8_t* row = &grid[uint16_t(gridRow * config.RowBytes())];
      if (cellBytes == 2) {
        StoreCells<2>(cells + k, cols, row);
      } else {
        StoreCells<4>(cells + k, cols, row);
      }
    }
  }
}

void DrawBlocks(const TracerConfig& config, SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  FramePassFor(config.fill, config.blockSize)(texture, grid, frame);
}

void DrawReferenceBlocks(const TracerConfig& config, SegBuffer texture, SegBuffer grid,
                         SegBuffer frame) {
  std::visit([&](auto fill) { BlockPass(config, fill, texture, grid, frame); },
             ReferenceBlocks(config.fill, config.blockSize));
}

void TraceGrid(double t, const TracerConfig& config, SegBuffer texture, SegBuffer grid,
               SegBuffer frame) {
  TraceCells(t, config, grid);
  DrawBlocks(config, texture, grid, frame);
}

}  // namespace render
