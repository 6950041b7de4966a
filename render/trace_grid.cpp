#include "render/trace_grid.h"

#include <type_traits>

#include "render/double_rounding.h"
#include "render/fill_block_4x4.h"
#include "render/fill_block_4x4_rows.h"
#include "render/fill_block_8x8.h"
#include "render/fill_block_packed.h"
#include "render/fill_block_shuffle.h"
#include "render/fill_block_sse2.h"
#include "render/fill_block_swizzle.h"
#include "render/fill_block_window.h"
#include "render/frame_pass_portable.h"
#include "render/ray_cells.h"
#include "render/tracer_config.h"

namespace render {

namespace {

// The interpolators the deliverables draw with: in SSE2 lanes where the
// processor has them, else the reference ones; both draw the same pixels.
#if defined(TUNNEL_FILL_BLOCK_SSE2)
constexpr FillBlockAtIndex kFill8x8 = FillBlock8x8Sse2;
constexpr FillBlockAtIndex kFill4x4 = FillBlock4x4Sse2;
constexpr FillBlockAtOffsets kFillPackedSwapped = FillBlockPackedSwappedSse2;
constexpr FillBlockAtOffsets kFillPacked = FillBlockPackedSse2;
constexpr FillBlockAtOffsets kFillPackedBorrow = FillBlockPackedBorrowSse2;
#else
constexpr FillBlockAtIndex kFill8x8 = FillBlock8x8;
constexpr FillBlockAtIndex kFill4x4 = FillBlock4x4;
constexpr FillBlockAtOffsets kFillPackedSwapped = FillBlockPackedSwapped;
constexpr FillBlockAtOffsets kFillPacked = FillBlockPacked;
constexpr FillBlockAtOffsets kFillPackedBorrow = FillBlockPackedBorrow;
#endif

// The whole-frame pass that draws what `fill` draws: through texture
// windows in AVX-512 permutes or else through texture tables in AVX2
// shuffles where this processor has them or in WebAssembly's swizzles, or
// the SIMD blocks in one loop; without SIMD lanes, the
// reference blocks in one loop.
FramePass FramePassFor(const BlockInterpolator& fill) {
#if defined(TUNNEL_FILL_BLOCK_SSE2)
  if (const FramePass pass = WindowPassFor(fill)) return pass;
  if (const FramePass pass = ShufflePassFor(fill)) return pass;
  if (const FramePass pass = SwizzlePassFor(fill)) return pass;
  if (const FramePass pass = RowPass4x4For(fill)) return pass;
  return FramePassSse2(fill);
#else
  return PortablePassFor(fill);
#endif
}

}  // namespace

const TracerConfig kTunnel1Tracer{8, 20, 12, false, AngleBase::kLinear, CellFormat::kAngleLow,
                                  kFill8x8};
const TracerConfig kTunnel2Tracer{4, 40, 25, false, AngleBase::kLinear, CellFormat::kBytes,
                                  kFill4x4};
const TracerConfig kTunnel3Tracer{8, 20, 12, true, AngleBase::kEased, CellFormat::kAngleLow,
                                  kFillPackedSwapped};
const TracerConfig kTunnel4Tracer{8, 20, 12, true, AngleBase::kLinear, CellFormat::kDepthLow,
                                  kFillPacked};
const TracerConfig kTunnel5Tracer{8, 20, 12, true, AngleBase::kEased, CellFormat::kDepthLow,
                                  kFillPackedBorrow};

namespace {

// Block rows outer, block columns inner; the offsets of each block's top-left
// cell and pixel are carried along by additions.
template <typename Fill>
void BlockPass(const TracerConfig& config, Fill fill, SegBuffer texture, SegBuffer grid,
               SegBuffer frame) {
  const uint16_t cellStep = CellBytes(config.cellFormat);
  const uint16_t pixelStep = uint16_t(config.blockSize);
  const uint16_t cellRowSkip = uint16_t(256 - config.BlockCols() * cellStep);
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

}  // namespace

void TraceCells(double t, const TracerConfig& config, SegBuffer grid) {
  const DoubleRounding rounding;  // the same bits on every processor
  const Camera camera = MakeCamera(config.angleBase, t);
  const uint16_t cellBytes = CellBytes(config.cellFormat);
  RayRun rays;
  rays.count = config.GridCols();
  uint32_t cells[kMaxRunRays];
  for (int16_t i = 0; i < config.GridRows(); ++i) {
    // Rays left as they are need their columns and depths set only once.
    if (i == 0 || config.normaliseRays) {
      for (int j = 0; j < rays.count; ++j) {
        rays.x[j] = j - config.forwardCol;
        rays.z[j] = 128;
      }
    }
    for (int j = 0; j < rays.count; ++j) rays.y[j] = i - config.forwardRow;
    if (config.normaliseRays) NormaliseRays(rays);
    TraceRayCells(camera, config.cellFormat, rays, cells);
    // A grid row (at most 81 cells of 4 bytes from i × 256, i ≤ 50) never
    // runs round the end of the buffer: its bytes are stored in turn,
    // low byte first.
    uint8_t* row = &grid[uint16_t(i * 256)];
    if (cellBytes == 2) {
      StoreCells<2>(cells, rays.count, row);
    } else {
      StoreCells<4>(cells, rays.count, row);
    }
  }
}

void DrawBlocks(const TracerConfig& config, SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  if (const FramePass pass = FramePassFor(config.fillBlock)) return pass(texture, grid, frame);
  std::visit([&](auto fill) { BlockPass(config, fill, texture, grid, frame); }, config.fillBlock);
}

void TraceGrid(double t, const TracerConfig& config, SegBuffer texture, SegBuffer grid,
               SegBuffer frame) {
  TraceCells(t, config, grid);
  DrawBlocks(config, texture, grid, frame);
}

}  // namespace render
