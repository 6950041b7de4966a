// The programs, tunnel1 … tunnel5: what sets each one apart, a row each.
// Everything else about them is one body (apps/demo.h). Each row's facts:
// its recipe (how its frames are drawn), whether it clears the grid's
// buffer, whether it waits for each retrace, whether its report has the
// second line ("test" and WrapDelta(0, 1)), and its trade in words: one line
// for the explorer's on-screen display, and the page's plain words and
// internals.
//
// Every list of the programs is this table: the build makes an executable
// for each row's name (apps/CMakeLists.txt reads the names from the lines
// ".name = …" below), and the page, the completion, the explorer's keys and
// the screensaver's turns take theirs from it.
#pragma once

#include <array>
#include <string_view>

#include "render/recipe.h"

namespace render {

struct Program {
  std::string_view name;
  Recipe recipe;
  bool clearsGrid;        // GridSeg is cleared to colour 0 before the flight, as well as FrameSeg
  bool waitsForRetrace;   // each frame is presented at the start of a vertical retrace
  bool printsWrapDelta;   // the report's second line, "test" and WrapDelta(0, 1)
  std::string_view trade;      // one line, for the explorer's on-screen display
  std::string_view plain;      // the page's words for everyone
  std::string_view internals;  // the page's words for how it is made
};

inline constexpr std::array kPrograms = {
    Program{
        .name = "tunnel1",
        .recipe = {GridSize::kCoarse, RayKind::kCast, AngleBase::kGrow, BlockFill::kSeparate},
        .clearsGrid = false,
        .waitsForRetrace = true,
        .printsWrapDelta = true,
        .trade = "the reference: 8×8 blocks of 8.8 coordinates, rays as cast",
        .plain = "Few rays, one per 8 × 8 pixels, filled in between; waits for each refresh of the "
                 "screen. Its camera grows: its angles grow with time, until it faces the wall.",
        .internals = "41 × 26 rays, 8 × 8 blocks; 8.8 fixed-point angle and depth in two separate "
                     "16-bit accumulators; camera angles grow with time; waits for retrace.",
    },
    Program{
        .name = "tunnel2",
        .recipe = {GridSize::kFine, RayKind::kCast, AngleBase::kGrow, BlockFill::kBytes},
        .clearsGrid = false,
        .waitsForRetrace = true,
        .printsWrapDelta = true,
        .trade = "4×4 blocks: four times the rays, each coordinate kept in 8 bits",
        .plain = "Four times the rays, one per 4 × 4 pixels, for twice the work, keeping only whole "
                 "texels; waits for each refresh.",
        .internals = "81 × 51 rays, 4 × 4 blocks; whole texels stored, 8.8 steps from wrapped byte "
                     "differences; camera angles grow with time; waits for retrace.",
    },
    Program{
        .name = "tunnel3",
        .recipe = {GridSize::kCoarse, RayKind::kNormalised, AngleBase::kSwing, BlockFill::kPackedAngleLow},
        .clearsGrid = true,
        .waitsForRetrace = false,
        .printsWrapDelta = true,
        .trade = "8×8 blocks in packed registers, normalised rays",
        .plain = "One addition per pixel steps both texture coordinates at once; as fast as it can. "
                 "Its camera swings: its angles swing back and forth, looking down the tunnel.",
        .internals = "41 × 26 normalised rays, 8 × 8 blocks; 8.8 angle in the low half, one packed "
                     "32-bit addition per pixel (the depth's carry runs into the angle); camera angles "
                     "swing back and forth; no retrace wait.",
    },
    Program{
        .name = "tunnel4",
        .recipe = {GridSize::kCoarse, RayKind::kNormalised, AngleBase::kGrow, BlockFill::kPackedDepthLow},
        .clearsGrid = true,
        .waitsForRetrace = false,
        .printsWrapDelta = true,
        .trade = "8×8 blocks in packed registers (depth low), normalised rays",
        .plain = "tunnel3's one addition with the coordinates swapped round, and tunnel1's "
                 "growing camera; as fast as it can.",
        .internals = "41 × 26 normalised rays, 8 × 8 blocks; 8.8 depth in the low half, one packed "
                     "32-bit addition per pixel; camera angles grow with time; no retrace wait.",
    },
    Program{
        .name = "tunnel5",
        .recipe = {GridSize::kCoarse, RayKind::kNormalised, AngleBase::kSwing, BlockFill::kPackedBorrow},
        .clearsGrid = true,
        .waitsForRetrace = false,
        .printsWrapDelta = false,
        .trade = "8×8 packed blocks whose carry is borrowed, normalised rays",
        .plain = "tunnel3 with its steps between rays worked out in fewer operations; as fast as it "
                 "can, and it reports only its frame rate.",
        .internals = "41 × 26 normalised rays, 8 × 8 blocks; 8.8 depth in the low half, packed steps "
                     "from 32-bit differences (borrows run between the halves); camera angles swing "
                     "back and forth; no retrace wait; a one-line report.",
    },
};

}  // namespace render
