// The all view: the five programs and the exact trace at one frame, through
// one camera (the state's recipe's), in a 3 × 2 grid of 320 × 200 tiles,
// each one exactly what its recipe draws, with its label in a band above it
// and, in the heat view, its figures in a band below it. One exact trace
// (the coarse grid's rays through that camera) is shown and is what the
// coarse-grid programs are measured against; the fine grid, whose rays lie
// elsewhere, is measured against the exact trace of its own rays.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "explore/compose.h"
#include "explore/programs.h"
#include "explore/state.h"
#include "pc/palette.h"
#include "pc/seg_buffer.h"
#include "render/recipe.h"

namespace explore {

inline constexpr int kProgramTiles = kProgramCount;
inline constexpr int kExactTile = kProgramTiles;      // after the programs' tiles
inline constexpr int kTileCount = kProgramTiles + 1;  // tunnel1 … tunnel5, then the exact trace
inline constexpr int kTileColumns = (kTileCount + 1) / 2;  // in two rows
inline constexpr int kTileGap = 4;     // pixels round and between the tiles' cells
inline constexpr int kTileBand = 12;   // a line of text at scale 1, above and below each tile
inline constexpr int kAllWidth = kTileColumns * 320 + (kTileColumns + 1) * kTileGap;  // 976
inline constexpr int kAllHeight = 2 * (200 + 2 * kTileBand) + 3 * kTileGap;          // 460

// Tile `tile`'s top-left pixel in the picture.
int TileLeft(int tile);
int TileTop(int tile);

// The tile under picture pixel (x, y), and the frame pixel it shows there.
struct TilePixel {
  int tile;
  Pixel pixel;
};
std::optional<TilePixel> TileAt(int x, int y);

// Program `number`'s (1 … 5) recipe through `camera`, and the recipe whose
// exact trace the six share: the coarse grid's cast rays through `camera`.
render::Recipe TileRecipe(int number, render::AngleBase camera);
render::Recipe SharedExactRecipe(render::AngleBase camera);

// "tunnel1, camera swing (its own: grow)", "tunnel3", "the exact trace, camera swing".
std::string TileLabel(int tile, render::AngleBase camera);

// The camera's word, as the recipes write it.
std::string CameraWord(render::AngleBase camera);

// The six tiles' traces. Large (3 MB): allocate it.
struct AllTraces {
  AllTraces();
  std::array<std::unique_ptr<FrameTraces>, kProgramTiles> programs;  // the first with the shared exact trace
  std::array<FrameFigures, kProgramTiles> figures;                   // each against its exact trace
};

// The five programs' frames for time `t` through `camera`.
void TraceAllPrograms(double t, render::AngleBase camera, SegBuffer texture, AllTraces& all);
// The shared exact trace (and the fine grid's own), each program's texels
// against its exact trace, and their figures.
void TraceAllExact(double t, render::AngleBase camera, SegBuffer texture, const PaletteTable& palette,
                   AllTraces& all);

// The grid for `state` (both traced): each program's frame (its heat map
// with `state.heatTiles`, and its figures below it) with the overlays on
// its grid, the exact trace, and their labels.
void ComposeAll(const State& state, const AllTraces& all, const PaletteTable& palette, Picture* picture);

}  // namespace explore
