// The explorer's start as options say it: the program or recipe, frame,
// view, exact trace's size, camera and overlays, the first rows of
// tunnel-explore's command line and the words of the page's links to the
// explorer, read by the one parser (cli/parse.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/option_table.h"
#include "explore/state.h"
#include "render/camera.h"

namespace explore {

// The state the options start from: the exact trace at the display's size.
State DefaultStart();

// A start as its rows are read, with what the checks between them need.
struct Start {
  State state = DefaultStart();
  bool programGiven = false, recipeGiven = false;
  std::optional<render::AngleBase> camera;  // set on the recipe however the options are ordered
};

// The rows, in --help's order, each writing into a Start.
std::span<const cli::Option> StartOptions();

// Once every row is read: false with a message when --program and --recipe
// are both given; else the camera set on the recipe.
bool FinishStart(Start* start, std::string* message);

// One option ("--view=heat") applied to `state`, as the page's link applies
// its words: false, `state` untouched, with the option's message, when it is
// refused.
bool ApplyStartOption(const std::string& option, State* state, std::string* message);

}  // namespace explore
