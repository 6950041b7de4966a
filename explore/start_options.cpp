/*
 * Turns option texts into the state the explorer starts from. Each row of one table ties an option
 * to a setter that writes into a Start, and FinishStart then settles what depends on several
 * options, so it must run after the last row is read. ApplyStartOption takes a single option
 * through the same table and the same final check, working on a copy of the caller's state. The
 * lists of words and the camera's help are built from the recipe and view tables, so they follow
 * changes there.
 */
#include "explore/start_options.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "cli/parse.h"
#include "explore/programs.h"
#include "render/exact_frame.h"
#include "render/recipe.h"

namespace explore {
namespace {

using cli::Value;

// --recipe's words for its completion: the programs' names, then each
// ingredient's words in the order GRID,RAYS,CAMERA,FILL.
const std::string& RecipeWords() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string words = [] {
    std::string text;
    for (const render::ProgramRecipe& program : render::kProgramRecipes) {
      (text += text.empty() ? "" : " ") += program.name;
    }
    for (const render::Ingredient ingredient : render::kIngredients) {
      // A semicolon opens each ingredient's group; finding it at the end of the text tells the
      // inner loop that the next word is the group's first and needs no space before it.
      text += ';';
      for (const std::string_view word : render::IngredientWords(ingredient)) {
        (text += text.back() == ';' ? "" : " ") += word;
      }
    }
    return text;
  }();
  return words;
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
      // Nothing goes before the first word, " or " before the last and a comma before those
      // between: three words read "a (…), b (…) or c (…)".
      if (k) text += k + 1 == words.size() ? " or " : ", ";
      text += std::string(words[k]) + " (" +
              std::string(render::IngredientMeaning(render::Ingredient::kCamera, int(k))) + ")";
    }
    return text + "; default the recipe's own (the all view: tunnel3's, swing)";
  }();
  return help;
}

// The views --view takes, in the order its words name them.
constexpr View kViews[] = {View::Program, View::Exact, View::Heat, View::Split, View::All};

// --view's words: the views' names.
const std::string& ViewWords() {
  static const std::string words = [] {
    std::string text;
    // Taken from kViews in order, so that a word's position here is also its view's index there,
    // as SetView needs.
    for (const View view : kViews) (text += text.empty() ? "" : " ") += ViewName(view);
    return text;
  }();
  return words;
}

const std::string& FrameRule() {
  static const std::string rule = "a frame number from 1 to " + std::to_string(kLastFrame);
  return rule;
}

const std::string& ExactSizeRule() {
  static const std::string rule = "display, picture or a size WxH up to " + std::to_string(render::kMaxExactWidth) +
                                  "x" + std::to_string(render::kMaxExactHeight);
  return rule;
}

void SetProgram(Start& start, int number) {
  // Programs count from 1 and the table from 0: program 3 is entry 2. The whole recipe is
  // replaced, its camera included.
  start.state.recipe = render::kProgramRecipes[size_t(number - 1)].recipe;
  start.programGiven = true;
}

bool SetRecipe(Start& start, std::string_view value, std::string* message) {
  std::string why;
  // On a refusal the Start is left as it was and the message carries the parser's own reason.
  const std::optional<render::Recipe> recipe = render::ParseRecipe(value, &why);
  if (!recipe) {
    *message = "--recipe: " + why;
    return false;
  }
  start.state.recipe = *recipe;
  start.recipeGiven = true;
  return true;
}

void SetFrame(Start& start, int64_t frame) { start.state.frame = frame; }
void SetPaused(Start& start) { start.state.paused = true; }
// `index` is a position in kViews, the order in which ViewWords lists the words.
void SetView(Start& start, int index) { start.state.view = kViews[index]; }
// Kept apart from the recipe, because a --program or --recipe read later would overwrite it there;
// FinishStart puts it in place.
void SetCamera(Start& start, render::AngleBase camera) { start.camera = camera; }

bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t* number) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, *number);
  // The whole text must be used up, so "320a" is refused, as are an empty text and a number too
  // large for 64 bits. `number` may already hold an out-of-range value when this returns false, so
  // callers use it only on true.
  return error == std::errc() && ptr == end && *number >= low && *number <= high;
}

// display, picture, or W x H within 1 … 7680 and 1 … 4320.
bool SetExactSize(Start& start, std::string_view value, std::string*) {
  using Kind = ExactSize::Kind;
  if (value == "display" || value == "picture") {
    start.state.exactSize = {value == "display" ? Kind::Display : Kind::Picture};
    return true;
  }
  // Splits at the first x: "1920x1080" gives 1920 and 1080, while "1920x1080x2" leaves "1080x2",
  // which ParseNumber refuses. A missing x is tested first, since without one there is no second
  // part to take. The state is written only once both numbers are in range, which also makes the
  // casts to int lossless.
  const size_t x = value.find('x');
  int64_t width = 0, height = 0;
  if (x == std::string_view::npos || !ParseNumber(value.substr(0, x), 1, render::kMaxExactWidth, &width) ||
      !ParseNumber(value.substr(x + 1), 1, render::kMaxExactHeight, &height)) {
    return false;
  }
  start.state.exactSize = {Kind::Given, int(width), int(height)};
  return true;
}

bool SetOverlays(Start& start, std::string_view value, std::string*) {
  State& state = start.state;
  // The option replaces the overlays rather than adding to them: "grid" applied to a state showing
  // blocks turns the blocks off.
  state.grid = state.blocks = false;
  if (value == "none") return true;
  for (;;) {
    const size_t comma = value.find(',');
    // Without a comma the count is npos and the word is all that remains. An empty word, as after
    // the comma in "grid,", is refused, and so is "none" inside a list. Words before the refused
    // one have by then set their flags, so a caller must drop the Start when this returns false.
    const std::string_view word = value.substr(0, comma);
    if (word == "grid") state.grid = true;
    else if (word == "blocks") state.blocks = true;
    else return false;
    if (comma == std::string_view::npos) return true;
    value.remove_prefix(comma + 1);
  }
}

const std::vector<cli::Option>& Rows() {
  // One table, built on first use, serves both the command line's rows and ApplyStartOption, so an
  // option means the same in either.
  static const std::vector<cli::Option> rows = {
      {"--program", cli::Number<SetProgram, 1, kProgramCount>({}, Value::Word), "P",
       "the program shown first, 1 to 5 (default 3)", "1 2 3 4 5"},
      {"--recipe", cli::Text<SetRecipe>({}, Value::List), "R",
       "the recipe shown first, in place of a program: GRID,RAYS,CAMERA,FILL or a program's name "
       "(see Recipes below)",
       RecipeWords()},
      {"--frame", cli::Number<SetFrame, 1, kLastFrame>(FrameRule()), "N",
       "the frame shown first, 1 to 100000000 (default 1): what tunnelP draws as its N-th frame"},
      {"--paused", cli::Flag<SetPaused>(), {},
       "start paused (default: playing at the programs' pace, 70 frames a second)"},
      {"--view", cli::Word<SetView>(), "VIEW",
       "program (default), exact (the exact per-pixel trace), heat (the texel error as a heat map), "
       "split (the frame and the exact trace side by side) or all (the five and the exact trace "
       "through one camera, 3 x 2)",
       ViewWords()},
      {"--exact-size", cli::Text<SetExactSize>(ExactSizeRule()), "SIZE",
       "the exact trace's size in the exact view and the split's half: display (default: the "
       "window's own pixels; elsewhere the picture's), picture (320x200, scaled up as the "
       "program's frame is) or WxH (a display of W x H pixels, up to 7680x4320, the trace at "
       "4:3 on it with bars; what s and --screenshot then write)"},
      {"--camera", cli::Word<SetCamera>(), "CAMERA", CameraHelp(), CameraWords()},
      {"--overlay", cli::Text<SetOverlays>("grid, blocks, both comma-separated (grid,blocks) or none", Value::Word),
       "LIST",
       "laid over the picture, comma-separated: grid (where the program casts its rays), blocks "
       "(the edges of its blocks); none (default)",
       "grid blocks grid,blocks none"},
  };
  return rows;
}

}  // namespace

State DefaultStart() {
  State start;
  // A State by itself has the Picture size; only a start made from options begins with Display.
  start.exactSize = {ExactSize::Kind::Display};
  return start;
}

std::span<const cli::Option> StartOptions() { return Rows(); }

bool FinishStart(Start* start, std::string* message) {
  // The flags are needed because the recipe alone can't tell whether an option set it or it is the
  // default.
  if (start->programGiven && start->recipeGiven) {
    *message = "--program and --recipe cannot be used together (--recipe=tunnelP is --program=P)";
    return false;
  }
  // Comes last so that the camera given wins over the recipe's own in whatever order the options
  // stood.
  if (start->camera) start->state.recipe.camera = *start->camera;
  return true;
}

bool ApplyStartOption(const std::string& option, State* state, std::string* message) {
  // Joined, because the option and its value arrive as one argument, "--view=heat".
  static const cli::CommandLine line{"tunnel-explore", cli::Spelling::Joined, Rows()};
  Start start;
  // The setters write into this copy, which reaches the caller only after both the parse and the
  // final check succeed. The Start is new on each call, so its given flags tell of this option
  // alone, and a --camera lands on the recipe the state already has.
  start.state = *state;
  const char* argv[] = {"tunnel-explore", option.c_str()};
  if (cli::Parse(line, 2, argv, message, &start) != cli::Outcome::Read || !FinishStart(&start, message)) {
    return false;
  }
  *state = start.state;
  return true;
}

}  // namespace explore
