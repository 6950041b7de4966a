// Fills: how a block is filled between its four corner cells, the FILL
// ingredient of a recipe (render/recipe.h). One row of kFills says all there
// is of a fill: its word and what it means, the cells the grid pass stores
// for it, the block size of the program that has it, how its steps are
// formed and added (which every whole-frame pass of render/passes/ draws
// from) and its reference interpolator on each grid (the definition those
// passes equal bit for bit).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/block_interpolator.h"
#include "render/fill_block_bytes.h"
#include "render/fill_block_packed.h"
#include "render/fill_block_separate.h"
#include "render/grid_cell.h"

namespace render {

// A fill, named by its recipe word; its value is its row's place in kFills.
enum class BlockFill : uint8_t {
  kSeparate,
  kBytes,
  kPackedAngleLow,
  kPackedDepthLow,
  kPackedBorrow,
};

// How a fill forms a block's steps from its corner cells: a step of each
// coordinate from that coordinate's own (wrapped) differences, or from the
// 32-bit differences of the packed corners, each half then shifted on its
// own (a borrow out of the depth lowers the angle by one).
enum class Differences : uint8_t { kPerCoordinate, kOfPackedCorners };

// How it adds the steps pixel by pixel: each 16-bit coordinate in its own
// accumulator, or both as one 32-bit PackedCoord, the depth's carry passing
// into the angle.
enum class Additions : uint8_t { kPerHalf, kPacked };

struct FillRow {
  BlockFill fill;            // its own value: the row's place in kFills
  std::string_view word;     // as a recipe writes it
  std::string_view meaning;  // in a few words: the help's, the explorer's and the pages'
  CellFormat cells;          // the cells the grid pass stores for it
  int16_t blockSize;         // its program's blocks: 8 (coarse grid) or 4 (fine grid)
  Differences differences;
  Additions additions;
  // Whether WebAssembly's texture tables draw its 8 × 8 blocks: for the
  // fills whose blocks, on the programs' rays, nearly all fit the tables.
  bool swizzledTables;
  // Its reference interpolators: 8 × 8 blocks of the coarse grid, 4 × 4 of the fine.
  BlockInterpolator coarse, fine;
};

inline constexpr std::array kFills = {
    FillRow{BlockFill::kSeparate, "separate", "two 16-bit 8.8 accumulators",
            CellFormat::kAngleLow, 8, Differences::kPerCoordinate, Additions::kPerHalf, true,
            FillBlockSeparate8x8, FillBlockSeparate4x4},
    FillRow{BlockFill::kBytes, "bytes", "whole texels, 8.8 steps from wrapped byte differences",
            CellFormat::kBytes, 4, Differences::kPerCoordinate, Additions::kPerHalf, true,
            FillBlockBytes8x8, FillBlockBytes4x4},
    FillRow{BlockFill::kPackedAngleLow, "packed-angle-low",
            "one packed 32-bit addition a pixel, the angle in the low half",
            CellFormat::kAngleLow, 8, Differences::kPerCoordinate, Additions::kPacked, false,
            FillBlockPackedAngleLow8x8, FillBlockPackedAngleLow4x4},
    FillRow{BlockFill::kPackedDepthLow, "packed-depth-low",
            "one packed 32-bit addition a pixel, the depth in the low half",
            CellFormat::kDepthLow, 8, Differences::kPerCoordinate, Additions::kPacked, true,
            FillBlockPackedDepthLow8x8, FillBlockPackedDepthLow4x4},
    FillRow{BlockFill::kPackedBorrow, "packed-borrow",
            "packed, steps from 32-bit differences (borrows between the halves)",
            CellFormat::kDepthLow, 8, Differences::kOfPackedCorners, Additions::kPacked, false,
            FillBlockPackedBorrow8x8, FillBlockPackedBorrow4x4},
};

// Each enumerator has its row: an enumerator left out of this switch warns
// (an error where warnings are), and one past the last row fails below.
constexpr bool Named(BlockFill fill) {
  switch (fill) {
    case BlockFill::kSeparate:
    case BlockFill::kBytes:
    case BlockFill::kPackedAngleLow:
    case BlockFill::kPackedDepthLow:
    case BlockFill::kPackedBorrow: return true;
  }
  return false;
}
static_assert(!Named(BlockFill(kFills.size())), "a fill without its row in kFills");

// Every row in its place, named, and of a block size there is a grid for (a
// row that leaves out a field, its interpolators among them, warns, an
// error where warnings are).
static_assert(
    [] {
      for (size_t k = 0; k < kFills.size(); ++k) {
        const FillRow& row = kFills[k];
        if (size_t(row.fill) != k || (row.blockSize != 8 && row.blockSize != 4) ||
            row.word.empty() || row.meaning.empty()) {
          return false;
        }
      }
      return true;
    }(),
    "a row of kFills out of place or incomplete");

constexpr const FillRow& FillOf(BlockFill fill) { return kFills[size_t(fill)]; }

constexpr CellFormat CellsOf(BlockFill fill) { return FillOf(fill).cells; }
constexpr bool AddsPerHalf(BlockFill fill) { return FillOf(fill).additions == Additions::kPerHalf; }
constexpr bool StepsOfPackedCorners(BlockFill fill) {
  return FillOf(fill).differences == Differences::kOfPackedCorners;
}

// The reference interpolator of `fill` for blocks of `blockSize` (8 or 4).
constexpr const BlockInterpolator& ReferenceBlocks(BlockFill fill, int16_t blockSize) {
  return blockSize == 8 ? FillOf(fill).coarse : FillOf(fill).fine;
}

}  // namespace render
