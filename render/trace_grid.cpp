#include "render/trace_grid.h"

#include <cmath>
#include <type_traits>

#include "render/fill_block_4x4.h"
#include "render/fill_block_8x8.h"
#include "render/fill_block_packed.h"
#include "render/tracer.h"
#include "render/tracer_config.h"

namespace render {

const TracerConfig kTunnel1Tracer{8, 20, 12, false, AngleBase::kLinear, CellFormat::kAngleLow,
                                  FillBlock8x8};
const TracerConfig kTunnel2Tracer{4, 40, 25, false, AngleBase::kLinear, CellFormat::kBytes,
                                  FillBlock4x4};
const TracerConfig kTunnel3Tracer{8, 20, 12, true, AngleBase::kEased, CellFormat::kAngleLow,
                                  FillBlockPackedSwapped};
const TracerConfig kTunnel4Tracer{8, 20, 12, true, AngleBase::kLinear, CellFormat::kDepthLow,
                                  FillBlockPacked};
const TracerConfig kTunnel5Tracer{8, 20, 12, true, AngleBase::kEased, CellFormat::kDepthLow,
                                  FillBlockPackedBorrow};

namespace {

void TracePass(double t, const TracerConfig& config, SegBuffer grid) {
  const Camera camera = MakeCamera(config.angleBase, t);
  const uint16_t cellBytes = CellBytes(config.cellFormat);
  for (int16_t i = 0; i < config.GridRows(); ++i) {
    for (int16_t j = 0; j < config.GridCols(); ++j) {
      double X = j - config.forwardCol;
      double Y = i - config.forwardRow;
      double Z = 128;
      if (config.normaliseRays) {
        const double length = std::sqrt((X * X + Y * Y) + Z * Z);
        X /= length;
        Y /= length;
        Z /= length;
      }
      const uint32_t cell = EncodeCell(config.cellFormat, TraceRay(camera, X, Y, Z));
      const uint16_t offset = uint16_t(i * 256 + j * cellBytes);
      if (cellBytes == 2) {
        grid.Write16(offset, uint16_t(cell));
      } else {
        grid.Write32(offset, cell);
      }
    }
  }
}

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

}  // namespace

void TraceGrid(double t, const TracerConfig& config, SegBuffer texture, SegBuffer grid,
               SegBuffer frame) {
  TracePass(t, config, grid);
  std::visit([&](auto fill) { BlockPass(config, fill, texture, grid, frame); }, config.fillBlock);
}

}  // namespace render
