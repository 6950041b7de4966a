// tunnel-compare's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "render/recipe.h"

namespace compare {

// Frame numbers count from 1, the first frame a program draws (time 0.02).
inline constexpr int64_t kLastFrameNumber = 100000000;  // about 23 days of flight at 50 frames a second

struct Options {
  int64_t firstFrame = 100;  // the figures are averaged over firstFrame .. lastFrame
  int64_t lastFrame = 100;   // the frame the pictures show
  std::string texture;  // --texture; empty: texmap.pcx, else a texture at hand
  std::string out = "compare";
  bool gif = false;  // also write compare.gif, the flights side by side
  std::string video;  // --video: the flights as video, NAME.mp4 or NAME.webm; empty: none
  std::vector<render::Recipe> recipes;  // the sheet's rows, in order; none given: the five programs
};

enum class Command { Compare, Help, Invalid };

// Reads argv into `options`. Invalid comes with a message naming the option.
Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message);

// The options' table, for --help and the shell completion.
extern const cli::CommandLine kCommandLine;
std::string HelpText();

}  // namespace compare
