// The page's links to the explorer: the state in the address's fragment,
// e.g. "explore&program=3&frame=173&view=heat&overlay=grid,blocks&paused",
// its words tunnel-explore's options (--program=3 …), read by the rows of
// the explorer's start (explore/start_options.h).
#pragma once

#include <string>
#include <string_view>

#include "explore/state.h"

namespace web {

struct LinkReading {
  explore::State state;  // the explorer's start, with every good word applied
  std::string said;      // a sentence a line for each word left out or changed; empty: none
};

// The state a fragment asks for (the leading "explore" optional, %XX and +
// unescaped). A wrong word is left out, so that the rest still holds; a
// frame number out of range is taken to the nearest frame.
LinkReading ReadLink(std::string_view fragment);

// The fragment for `state`: "explore", then the program (or, for a recipe
// that is none of the five's, recipe= and its words), frame and view, then
// the overlays and "paused" when they are on.
std::string LinkOf(const explore::State& state);

}  // namespace web
