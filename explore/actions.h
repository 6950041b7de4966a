// What a user can do to the explorer's state, and what it does.
#pragma once

#include <cstdint>

#include "explore/state.h"

namespace explore {

enum class Verb : uint8_t {
  Pause,        // pause or play
  StepForward,  // one frame forward, paused
  StepBack,     // one frame back, paused
  Slower,       // speed ÷ 1.1
  Faster,       // speed × 1.1
  HalfSpeed,
  DoubleSpeed,
  NormalSpeed,  // speed 1
  Seek,         // `amount` frames forward (back when negative)
  FirstFrame,
  Program,      // the recipe of program `amount` (1 … 5), at the same frame (from the all view: alone)
  Ingredient,   // ingredient `amount` of the recipe (render::kIngredients: 0 the grid,
                // 1 the rays, 2 the camera, 3 the fill) to its next word, at the same frame
  View,         // view `amount` (a View), or back to the home view from it; the heat view's key in
                // the all view lays the heat map on every program's tile, or takes it off
  ExactSize,    // the exact trace at the picture's size, or at the display's (or the given) size
  Grid,
  Blocks,
  Osd,
  Help,         // the help shown (from its first page) or hidden
  HelpPage,     // the help `amount` pages on (back when negative)
  Inspector,    // the arrows move the probe (on) or time (off)
  MoveProbe,    // the probe `x`, `y` pixels over
  Point,        // the pointer is over pixel (`x`, `y`)
  Leave,        // the pointer left the picture
  Pin,          // pin pixel (`x`, `y`), or unpin it when it is the pinned one
  Advance,      // the clock says `amount` frames have passed while playing
  Save,         // write what is shown into a file (the program does; the state is unchanged)
  Quit,         // end the program (the program does; the state is unchanged)
  Unknown,      // a key with no action: the note says where the keys are
};

struct Action {
  Verb verb = Verb::Unknown;
  int64_t amount = 0;
  int x = 0, y = 0;
  bool operator==(const Action&) const = default;
};

// The state after `action`. Frames stay within 1 … kLastFrame, speeds within
// kSlowest … kFastest, pixels within the picture; the note is cleared by
// every action but Advance, Point and Leave (which are no user's request).
State Apply(State state, const Action& action);

inline constexpr const char* kUnknownKeyNote = "? for keys";

}  // namespace explore
