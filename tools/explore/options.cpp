#include "tools/explore/options.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explore/keys.h"
#include "explore/programs.h"
#include "platform/outputs/recording.h"
#include "render/exact_frame.h"
#include "render/program_table.h"
#include "render/recipe.h"

namespace tools_explore {
namespace {

using cli::Value;

// --recipe's words for its completion: the programs' names, then each
// ingredient's words in the order GRID,RAYS,CAMERA,FILL.
const std::string& RecipeWords() {
  static const std::string words = [] {
    std::string text;
    for (const render::Program& program : render::kPrograms) {
      (text += text.empty() ? "" : " ") += program.name;
    }
    for (const render::Ingredient ingredient : render::kIngredients) {
      text += ';';
      for (const std::string_view word : render::IngredientWords(ingredient)) {
        (text += text.back() == ';' ? "" : " ") += word;
      }
    }
    return text;
  }();
  return words;
}

// --program's words and help: the programs' numbers.
const std::string& ProgramNumbers() {
  static const std::string words = [] {
    std::string text;
    for (int n = 1; n <= explore::kProgramCount; ++n) (text += n > 1 ? " " : "") += std::to_string(n);
    return text;
  }();
  return words;
}

const std::string& ProgramHelp() {
  static const std::string help =
      "the program shown first, 1 to " + std::to_string(explore::kProgramCount) + " (default 3)";
  return help;
}

// --camera's words: the recipes' CAMERA words.
const std::string& CameraWords() {
  static const std::string words = [] {
    std::string text;
    for (const std::string_view word : render::IngredientWords(render::Ingredient::kCamera)) {
      (text += text.empty() ? "" : " ") += word;
    }
    return text;
  }();
  return words;
}

// --camera's help, each word with its meaning from the recipe table.
const std::string& CameraHelp() {
  static const std::string help = [] {
    std::string text = "the camera of the recipe shown, for every view: ";
    const auto words = render::IngredientWords(render::Ingredient::kCamera);
    for (size_t k = 0; k < words.size(); ++k) {
      if (k) text += k + 1 == words.size() ? " or " : ", ";
      text += std::string(words[k]) + " (" +
              std::string(render::IngredientMeaning(render::Ingredient::kCamera, int(k))) + ")";
    }
    return text + "; default the recipe's own (the all view: tunnel3's, swing)";
  }();
  return help;
}

const cli::Option kOptions[] = {
    {"--program", Value::Word, "P", ProgramHelp(), ProgramNumbers()},
    {"--recipe", Value::List, "R",
     "the recipe shown first, in place of a program: GRID,RAYS,CAMERA,FILL or a program's name "
     "(see Recipes below)",
     RecipeWords()},
    {"--frame", Value::Text, "N",
     "the frame shown first, 1 to 100000000 (default 1): what tunnelP draws as its N-th frame"},
    {"--paused", Value::None, {}, "start paused (default: playing at the programs' pace, 70 frames a second)"},
    {"--view", Value::Word, "VIEW",
     "program (default), exact (the exact per-pixel trace), heat (the texel error as a heat map), "
     "split (the frame and the exact trace side by side) or all (the five and the exact trace "
     "through one camera, 3 x 2)",
     "program exact heat split all"},
    {"--exact-size", Value::Text, "SIZE",
     "the exact trace's size in the exact view and the split's half: display (default: the "
     "window's own pixels; elsewhere the picture's), picture (320x200, scaled up as the "
     "program's frame is) or WxH (a display of W x H pixels, up to 7680x4320, the trace at "
     "4:3 on it with bars; what s and --screenshot then write)"},
    {"--camera", Value::Word, "CAMERA", CameraHelp(), CameraWords()},
    {"--overlay", Value::Word, "LIST",
     "laid over the picture, comma-separated: grid (where the program casts its rays), blocks "
     "(the edges of its blocks); none (default)",
     "grid blocks grid,blocks none"},
    {"--texture", Value::File, "FILE",
     "the texture, a PCX file or a PNG or JPEG picture converted (default texmap.pcx in the "
     "current directory, else the installed texture, or run from a build tree the bundled one, "
     "as standard error then says)"},
#if defined(_WIN32)  // no terminal display
    {"--display", Value::Word, "MODE", "auto (default: a window when one can be opened), window or none",
     platform::kDisplayWords},
#else
    {"--display", Value::Word, "MODE",
     "auto (default: a window when one can be opened, else the terminal), window, terminal or none",
     platform::kDisplayWords},
    {"--terminal-graphics", Value::Word, "MODE",
     "how the terminal display draws: auto (default), kitty, sixel or blocks",
     platform::kTerminalGraphicsWords},
#endif
    {"--frames", Value::Text, "K", "end after showing K pictures (while playing, a picture a frame)"},
    {"--screenshot", Value::File, "FILE", "at the end, write the picture shown as a PNG, as the s key writes it"},
    {"--record", Value::File, "FILE",
     "record the frames played, each the program's (or recipe's) frame whatever the view, as "
     "tunnelP --record records its flight: FILE.gif, FILE.mp4 or FILE.webm. While recording, "
     "playing shows every frame in turn, one a picture",
     {}, "@(gif|mp4|webm)"},
    {"--help", Value::None, {}, "show this help and exit"},
    {"--version", Value::None, {}, "show the version and exit"},
};

// Each option's help from column 24, beside the longest names.
const cli::CommandLine kCommandLine{"tunnel-explore", cli::Spelling::Joined, kOptions, Value::None, 24};

bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t* number) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, *number);
  return error == std::errc() && ptr == end && *number >= low && *number <= high;
}

bool ParseView(std::string_view value, explore::View* view) {
  for (explore::View v : {explore::View::Program, explore::View::Exact, explore::View::Heat,
                          explore::View::Split, explore::View::All}) {
    if (value == explore::ViewName(v)) {
      *view = v;
      return true;
    }
  }
  return false;
}

// display, picture, or W x H within 1 … 7680 and 1 … 4320.
bool ParseExactSize(std::string_view value, explore::ExactSize* size) {
  using Kind = explore::ExactSize::Kind;
  if (value == "display" || value == "picture") {
    *size = {value == "display" ? Kind::Display : Kind::Picture};
    return true;
  }
  const size_t x = value.find('x');
  int64_t width = 0, height = 0;
  if (x == std::string_view::npos || !ParseNumber(value.substr(0, x), 1, render::kMaxExactWidth, &width) ||
      !ParseNumber(value.substr(x + 1), 1, render::kMaxExactHeight, &height)) {
    return false;
  }
  *size = {Kind::Given, int(width), int(height)};
  return true;
}

bool ParseOverlays(std::string_view value, explore::State* state) {
  if (value == "none") return true;
  for (;;) {
    const size_t comma = value.find(',');
    const std::string_view word = value.substr(0, comma);
    if (word == "grid") state->grid = true;
    else if (word == "blocks") state->blocks = true;
    else return false;
    if (comma == std::string_view::npos) return true;
    value.remove_prefix(comma + 1);
  }
}

// A word option's message ends with the word nearest `value`, if one is near.
std::string Invalid(const cli::Option& option, const std::string& rule, std::string_view value) {
  return std::string(option.name) + " must be " + rule + ", not '" + std::string(value) + "'" +
         (option.value == Value::Word ? cli::DidYouMean(cli::NearestWord(option, value)) : "");
}

}  // namespace

cli::CommandLine CommandLine() { return kCommandLine; }

Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  bool programGiven = false, recipeGiven = false;
  std::optional<render::AngleBase> camera;  // applied to the recipe however the options are ordered
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Command::Help;
    if (arg == "--version") return Command::Version;
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? arg.substr(equals + 1) : std::string_view{};
    const cli::Option* option = cli::Find(CommandLine(), name);
    if (!option) {
      *message = arg.starts_with("-") ? cli::UnknownOption(CommandLine(), arg, name)
                                      : "unexpected argument '" + std::string(arg) + "'";
      return Command::Invalid;
    }
    if (option->value == cli::Value::None) {
      if (hasValue) {
        *message = "option " + std::string(name) + " takes no value";
        return Command::Invalid;
      }
    } else if (value.empty()) {
      *message = "option " + std::string(name) + " needs a value (" + std::string(name) + "=...)";
      return Command::Invalid;
    }
    explore::State& state = options->state;
    int64_t number = 0;
    if (name == "--program") {
      if (!ParseNumber(value, 1, explore::kProgramCount, &number)) {
        *message = Invalid(*option, cli::WordChoices(*option), value);
        return Command::Invalid;
      }
      state.recipe = render::kPrograms[size_t(number - 1)].recipe;
      programGiven = true;
    } else if (name == "--recipe") {
      std::string why;
      const std::optional<render::Recipe> recipe = render::ParseRecipe(value, &why);
      if (!recipe) {
        *message = "--recipe: " + why;
        return Command::Invalid;
      }
      state.recipe = *recipe;
      recipeGiven = true;
    } else if (name == "--frame") {
      if (!ParseNumber(value, 1, explore::kLastFrame, &state.frame)) {
        *message = Invalid(*option, "a frame number from 1 to " + std::to_string(explore::kLastFrame), value);
        return Command::Invalid;
      }
    } else if (name == "--paused") {
      state.paused = true;
    } else if (name == "--view") {
      if (!ParseView(value, &state.view)) {
        *message = Invalid(*option, cli::WordChoices(*option), value);
        return Command::Invalid;
      }
    } else if (name == "--exact-size") {
      if (!ParseExactSize(value, &state.exactSize)) {
        *message = Invalid(*option,
                           "display, picture or a size WxH up to " + std::to_string(render::kMaxExactWidth) + "x" +
                               std::to_string(render::kMaxExactHeight),
                           value);
        return Command::Invalid;
      }
    } else if (name == "--camera") {
      render::AngleBase base{};
      if (!cli::ParseWord(*option, value, &base)) {
        *message = Invalid(*option, cli::WordChoices(*option), value);
        return Command::Invalid;
      }
      camera = base;
    } else if (name == "--overlay") {
      state.grid = state.blocks = false;
      if (!ParseOverlays(value, &state)) {
        *message = Invalid(*option, "grid, blocks, both comma-separated (grid,blocks) or none", value);
        return Command::Invalid;
      }
    } else if (name == "--texture") {
      options->texture = std::string(value);
    } else if (name == "--display") {
      if (!cli::ParseWord(*option, value, &options->display)) {
        *message = Invalid(*option, cli::WordChoices(*option), value);
        return Command::Invalid;
      }
    } else if (name == "--terminal-graphics") {
      if (!cli::ParseWord(*option, value, &options->terminalGraphics)) {
        *message = Invalid(*option, cli::WordChoices(*option), value);
        return Command::Invalid;
      }
    } else if (name == "--frames") {
      if (!ParseNumber(value, 1, INT64_MAX, &options->frames)) {
        *message = Invalid(*option, "a whole number of at least 1", value);
        return Command::Invalid;
      }
    } else if (name == "--screenshot") {
      options->screenshot = std::string(value);
    } else if (name == "--record") {
      if (!platform::RecordableName(value)) {
        *message = Invalid(*option, "a name ending in .gif, .mp4 or .webm", value);
        return Command::Invalid;
      }
      options->record = std::string(value);
    }
  }
  if (programGiven && recipeGiven) {
    *message = "--program and --recipe cannot be used together (--recipe=tunnelP is --program=P)";
    return Command::Invalid;
  }
  if (camera) options->state.recipe.camera = *camera;
  return Command::Explore;
}

std::string HelpText() {
  std::string text =
      "Usage: tunnel-explore [OPTION]...\n"
      "Hold any of tunnel1 ... tunnel5 (or any recipe) at any frame, move through\n"
      "time as a video player does, switch program or change one ingredient at the\n"
      "same moment, and lay the exact trace, the texel error, the ray grid and the\n"
      "block edges over the picture.\n"
      "\n"
      "Options:\n";
  text += cli::OptionList(kCommandLine);
  text += "\nRecipes: the four ingredients a picture is drawn with, GRID,RAYS,CAMERA,FILL\n"
          "(in any order, each once), or a program's name for its four:\n";
  text += render::RecipeWordLines(2) + render::ProgramRecipeLines(2);
  text +=
      "The coarse grid casts 41x26 rays and fills 8x8 blocks, the fine one 81x51 rays\n"
      "and 4x4 blocks; a fill on the grid its program does not draw divides its steps\n"
      "by that grid's block width. The exact trace is the recipe's camera and its\n"
      "grid's rays. G, R, C and F change one ingredient while exploring.\n";
  text += "\nKeys (and the pointer, in a window):\n";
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
