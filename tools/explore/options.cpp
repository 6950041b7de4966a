/*
 * Turns the command line into the explorer's starting state and the machine's settings, and
 * composes the help from the same table. Rows() joins the two groups of options once and Line()
 * wraps them with the program's name and layout. Parsing, the option list in the help and the copy
 * CommandLine() hands out all start from that one object, so a row added to the table reaches each
 * of them. Parsing works on a temporary explore::Start beside the caller's Options, and its state
 * is copied back only on success.
 */
#include "tools/explore/options.h"

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "cli/parse.h"
#include "explore/keys.h"
#include "explore/start_options.h"
#include "platform/outputs/recording.h"
#include "render/recipe.h"

namespace tools_explore {
namespace {

using cli::Value;

// Reads the value of --record. A name RecordableName refuses returns false before the assignment,
// so options.record keeps what it had; the unnamed last parameter means no message is written
// here.
bool Record(Options& options, std::string_view name, std::string*) {
  if (!platform::RecordableName(name)) return false;
  options.record = std::string(name);
  return true;
}

// The explorer's start (explore/start_options.h), then the machine's rows.
const std::vector<cli::Option>& Rows() {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // and later calls do no work.
  static const std::vector<cli::Option> rows = [] {
    // The two iterators come from separate calls, so StartOptions() has to return a reference to
    // one lasting container; returned by value, they would belong to different vectors.
    std::vector<cli::Option> all(explore::StartOptions().begin(), explore::StartOptions().end());
    const cli::Option machine[] = {
        {"--texture", cli::Text<&Options::texture>({}, Value::File), "FILE",
         "the texture, a PCX file or a PNG or JPEG picture converted (default texmap.pcx in the "
         "current directory, else the installed texture, or run from a build tree the bundled one, "
         "as standard error then says)"},
#if defined(_WIN32)  // no terminal display
        {"--display", cli::Word<&Options::display>(), "MODE",
         "auto (default: a window when one can be opened), window or none", platform::kDisplayWords},
#else
        {"--display", cli::Word<&Options::display>(), "MODE",
         "auto (default: a window when one can be opened, else the terminal), window, terminal or none",
         platform::kDisplayWords},
        {"--terminal-graphics", cli::Word<&Options::terminalGraphics>(), "MODE",
         "how the terminal display draws: auto (default), kitty, sixel or blocks",
         platform::kTerminalGraphicsWords},
#endif
        {"--frames", cli::Number<&Options::frames, 1, INT64_MAX>("a whole number of at least 1"), "K",
         "end after showing K pictures (while playing, a picture a frame)"},
        {"--screenshot", cli::Text<&Options::screenshot>({}, Value::File), "FILE",
         "at the end, write the picture shown as a PNG, as the s key writes it"},
        {"--record", cli::Text<Record>("a name ending in .gif, .mp4 or .webm", Value::File), "FILE",
         "record the frames played, each the program's (or recipe's) frame whatever the view, as "
         "tunnelP --record records its flight: FILE.gif, FILE.mp4 or FILE.webm. While recording, "
         "playing shows every frame in turn, one a picture",
         {}, "@(gif|mp4|webm)"},
        {"--help", cli::Help(), {}, "show this help and exit"},
        {"--version", cli::Version(), {}, "show the version and exit"},
    };
    // Copies the rows out of the local array, which ends with the lambda. Appending keeps the
    // explorer's options ahead of the machine's in the table.
    all.insert(all.end(), std::begin(machine), std::end(machine));
    return all;
  }();
  return rows;
}

// Each option's help from column 24, beside the longest names.
const cli::CommandLine& Line() {
  static const cli::CommandLine line{.program = "tunnel-explore", .options = Rows(), .helpColumn = 24,
                                     .unexpectedArguments = true};
  return line;
}

}  // namespace

cli::CommandLine CommandLine() { return Line(); }

// Help, Version and Invalid return before options->state is assigned, so the caller's state is
// then unchanged. Other fields of `options` may already hold values read before a bad argument, so
// use them only after Explore.
Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  explore::Start start;
  // Seeds the start with the caller's state, so what no option changes keeps the value it came in
  // with.
  start.state = options->state;
  switch (cli::Parse(Line(), argc, argv, message, &start, options)) {
    case cli::Outcome::Help: return Command::Help;
    case cli::Outcome::Version: return Command::Version;
    case cli::Outcome::Invalid: return Command::Invalid;
    case cli::Outcome::Read: break;
  }
  // Runs once the whole command line has been read, and can still refuse it, with its own message.
  // The state is taken from `start` only after this succeeds.
  if (!explore::FinishStart(&start, message)) return Command::Invalid;
  options->state = start.state;
  return Command::Explore;
}

// Appends the sections in reading order: usage, options, recipes, keys, then notes on written
// pictures and exit status. Options, recipe words and keys are fetched from their own tables; the
// prose around them is fixed text and must be edited by hand when behaviour changes.
std::string HelpText() {
  std::string text =
      "Usage: tunnel-explore [OPTION]...\n"
      "Hold any of tunnel1 ... tunnel5 (or any recipe) at any frame, move through\n"
      "time as a video player does, switch program or change one ingredient at the\n"
      "same moment, and lay the exact trace, the texel error, the ray grid and the\n"
      "block edges over the picture.\n"
      "\n"
      "Options:\n";
  text += cli::OptionList(Line());
  text += "\nRecipes: the four ingredients a picture is drawn with, GRID,RAYS,CAMERA,FILL\n"
          "(in any order, each once), or a program's name for its four:\n";
  text += render::RecipeWordLines(2) + render::ProgramRecipeLines(2);
  text +=
      "The coarse grid casts 41x26 rays and fills 8x8 blocks, the fine one 81x51 rays\n"
      "and 4x4 blocks; a fill on the grid its program does not draw divides its steps\n"
      "by that grid's block width. The exact trace is the recipe's camera and its\n"
      "grid's rays. G, R, C and F change one ingredient while exploring.\n";
  text += "\nKeys (and the pointer, in a window):\n";
  // Each key line gets its indent and newline here.
  for (const std::string& line : explore::HelpLines()) text += "  " + line + "\n";
  text +=
      "\n"
      "s and --screenshot write the picture at its own size (320x200, 640x200 split)\n"
      "with the grid and block edges when they are on, never the on-screen display or\n"
      "the help: the program and exact views with nothing over them as an indexed PNG\n"
      "in the display's colours (the program view byte for byte what\n"
      "tunnelP --frames=N --screenshot writes), the others as an RGB PNG. The exact\n"
      "view and the split traced at the display's size (X, --exact-size) are written\n"
      "at that size as an RGB PNG, as the display shows them. s names the\n"
      "file tunnelP-N.png (-exact, -heat or -split before .png for the other views,\n"
      "then -1, -2, ... rather than overwrite a file) in the current directory; a\n"
      "recipe that is none of the five's is named by its words in place of tunnelP\n"
      "(fine,cast,grow,separate-N.png).\n"
      "\n"
      "Exit status: 0 after q, Esc or closing the window, 255 after Ctrl+C, 1 when\n"
      "the display asked for cannot be opened, 2 on a bad option, a texture that\n"
      "cannot be read, a screenshot or recording that cannot be written, or\n"
      "standard output losing the help or the version (full or closed).\n";
  return text;
}

}  // namespace tools_explore
