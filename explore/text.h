// The explorer's text: the on-screen display's lines, the inspector's line
// for a pixel, and the names of the files it saves.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "explore/all_view.h"
#include "explore/compose.h"
#include "explore/state.h"

namespace explore {

// What the on-screen display reports beside the state: measured by the
// program as it runs.
struct Readings {
  double framesShown = 0;               // pictures shown a second, lately
  double renderUs = 0;                  // the program's frame, drawn in this many microseconds
  // Not 0: renderUs is a mean true to this many microseconds (a coarse
  // clock's), shown in milliseconds, and "< …" below it.
  double renderFloorUs = 0;
  std::optional<FrameFigures> figures;  // this frame against the exact trace
  std::string texture;                  // which texture is flown, when it is worth saying
  int exactWidth = 0, exactHeight = 0;  // the exact trace shown at this size; 0: at the picture's
  bool facesWall = false;               // the camera looks at the wall, the tunnel's far end out of the frame
};

// The display's lines for `state`: with the on-screen display on, the
// recipe (RecipeLine) and a program's trade, the frame, the speed, paused or
// the pictures a second, the render cost, the figures, the view and
// overlays, and the texture;
// then the note; then the inspector's line for the pinned (else probed) pixel.
// In the all view (`all` its traces) the camera in place of the recipe, no
// figures (each tile has its own), and the inspector's lines for the same
// pixel on the six tiles. A growing camera facing the wall is told with the
// keys that show the tunnel.
std::vector<std::string> StatusLines(const State& state, const Readings& readings,
                                     const FrameTraces& traces, const AllTraces* all = nullptr);

// The all view's inspector lines for frame pixel `pixel`: the exact texel,
// then each program's texel and its distance. Needs TraceAllExact.
std::vector<std::string> AllInspectorLines(const AllTraces& all, Pixel pixel);

// The line for frame pixel `pixel` of the picture (either half when split):
// its position, block and grid cell, the texel the program shows there
// (angle, depth), the exact one, and their distance. Needs TraceExact.
std::string InspectorLine(const State& state, const FrameTraces& traces, Pixel pixel);

// The file `s` saves the picture as: tunnelP-N.png for the program view,
// tunnelP-N-exact.png, -heat.png or -split.png for the others, with -1, -2,
// … appended before ".png" while `exists` says that name is taken; a recipe
// that is none of the five's in place of tunnelP by its words
// (fine,cast,grow,separate-N.png).
std::string SaveName(const State& state, const std::function<bool(const std::string&)>& exists);

}  // namespace explore
