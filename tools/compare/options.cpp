/*
 * Turns the command line into Options and composes the help, both drawing on the one table
 * kOptions through kCommandLine. The table pairs option names with setters, and a setter refuses a
 * value by returning false. Setters work on a Reading, a copy of the caller's options with two
 * extra flags, so ParseOptions can check what no single setter can see: that --frame and --frames
 * were not both given. The caller's options are written only after that check, and stay as they
 * were on help, version or an error.
 */
#include "tools/compare/options.h"

#include <charconv>
#include <string_view>

#include "cli/parse.h"
#include "encode/video_format.h"
#include "render/recipe.h"

namespace compare {
namespace {

// Reads one end of an A..B range. On false, *number may already hold a value that is out of range,
// so callers must not use it then.
bool ParseFrameNumber(std::string_view text, int64_t* number) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, *number);
  // from_chars stops at the first character it cannot use, so ptr == end is what refuses "12x".
  // Empty text and numbers too large for int64_t come back as an error. A minus sign does parse,
  // so "-5" is refused by the lower bound, as is "0".
  return error == std::errc() && ptr == end && *number >= 1 && *number <= kLastFrameNumber;
}

using cli::Value;

// The options as they are read, and what the checks between them need.
struct Reading : Options {
  // The frame numbers alone cannot tell whether an option was given: --frame=100 leaves the same
  // values as the defaults. Hence a flag for each option.
  bool frameGiven = false, rangeGiven = false;
};

// A single frame is kept as a range of one: --frame=50 gives firstFrame 50 and lastFrame 50, so
// later code needs only the range. The bounds 1 to kLastFrameNumber stand beside this setter in
// kOptions, not here.
void SetFrame(Reading& reading, int64_t frame) {
  reading.firstFrame = reading.lastFrame = frame;
  reading.frameGiven = true;
}

// Takes "10..20" apart at the first "..": "10" before it and "20" from two characters after it. A
// range of one frame such as "7..7" passes, "20..10" does not.
bool SetRange(Reading& reading, std::string_view value, std::string*) {
  const auto dots = value.find("..");
  // The npos test has to come first, since the substr calls below count from dots. The order of
  // the ends is compared last, when both have been read. With three dots, as in "1...5", the
  // second part is ".5" and fails to parse.
  if (dots == std::string_view::npos || !ParseFrameNumber(value.substr(0, dots), &reading.firstFrame) ||
      !ParseFrameNumber(value.substr(dots + 2), &reading.lastFrame) || reading.firstFrame > reading.lastFrame) {
    // firstFrame may have been overwritten by now. That stays within the Reading, which
    // ParseOptions copies back only on success.
    return false;
  }
  reading.rangeGiven = true;
  return true;
}

// Checks the ending of the name while the options are read, so that a wrong one is refused before
// any frame is compared.
bool SetVideo(Options& options, std::string_view value, std::string* message) {
  // Needed only as the place VideoFormatOf writes to; the format is not stored, just the name.
  encode::VideoFormat format{};
  if (!encode::VideoFormatOf(value, &format)) {
    *message = "--video writes an MP4 or a WebM video: the name must end in .mp4 or .webm, not '" +
               std::string(value) + "'";
    return false;
  }
  options.video = std::string(value);
  return true;
}

// Adds a row to the sheet for each --recipe, in the order given. A repeated option therefore
// appends, where a second --video replaces the first name.
bool AddRecipe(Options& options, std::string_view value, std::string* message) {
  std::string why;
  const auto recipe = render::ParseRecipe(value, &why);
  if (!recipe) {
    *message = "--recipe: " + why;
    return false;
  }
  // Compares parsed recipes rather than the text typed, so two spellings that parse to equal
  // recipes count as a repeat. The message shows the recipe as FormatRecipe writes it, which may
  // differ from what was typed.
  for (const render::Recipe& given : options.recipes) {
    if (given == *recipe) {
      *message = "--recipe: " + render::FormatRecipe(*recipe) + " is given twice";
      return false;
    }
  }
  // Reached only when the recipe parsed and is new, so options.recipes never gains a duplicate
  // here.
  options.recipes.push_back(*recipe);
  return true;
}

// Wording for a refused --frame, handed to the table with its setter.
constexpr std::string_view kFrameRule = "a whole number from 1 to 100000000";
constexpr std::string_view kRangeRule = "A..B with A <= B, each a whole number from 1 to 100000000";
// Both rules above spell the limit out in digits. Changing kLastFrameNumber stops the build here
// until the two texts and this number are changed too.
static_assert(kLastFrameNumber == 100'000'000, "the rules name the last frame");

// Setters that take a Reading record that their option was given; the others need only Options.
// The defaults named in the descriptions, frame 100 and the directory compare, repeat the
// initialisers in struct Options and must be changed together with them.
constexpr cli::Option kOptions[] = {
    {"--frame", cli::Number<SetFrame, 1, kLastFrameNumber>(kFrameRule), "N",
     "the frame to compare (default 100; 1 is the first frame)"},
    {"--frames", cli::Text<SetRange>(kRangeRule), "A..B",
     "average the figures over frames A to B; the pictures show B"},
    {"--texture", cli::Text<&Options::texture>({}, Value::File), "FILE",
     "the texture, as the programs' --texture takes it: a PCX file, or a PNG or JPEG picture "
     "converted (default texmap.pcx in the current directory, else the installed texture, or "
     "run from a build tree the bundled one, as standard error then says; black frames when "
     "none is)"},
    {"--out", cli::Text<&Options::out>({}, Value::Directory), "DIR",
     "where to write, created when missing (default compare)"},
    {"--gif", cli::Flag<&Options::gif>(), {}, "also write compare.gif: the flights side by side"},
    {"--video", cli::Text<SetVideo>({}, Value::File), "NAME",
     "also write the flights side by side as video, a frame for every frame compared at 70 a "
     "second: NAME.mp4 (H.264, 4 times the size) or NAME.webm (VP9, lossless)",
     {}, "@(mp4|webm)"},
    {"--recipe", cli::Text<AddRecipe>(), "R",
     "compare recipe R instead of the five programs; repeated, a row a recipe in the order "
     "given (see Recipes below)"},
    {"--help", cli::Help(), {}, "show this help and exit"},
    {"--version", cli::Version(), {}, "show the version and exit"},
};

}  // namespace

Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  Reading reading;
  // Starts from the caller's values, so an option not given keeps what the caller had set.
  static_cast<Options&>(reading) = *options;
  // Two pointers to the same object: the table's setters take either Options& or Reading&, and
  // each kind needs a target of its own type.
  switch (cli::Parse(kCommandLine, argc, argv, message, static_cast<Options*>(&reading), &reading)) {
    case cli::Outcome::Help: return Command::Help;
    case cli::Outcome::Version: return Command::Version;
    case cli::Outcome::Invalid: return Command::Invalid;
    case cli::Outcome::Read: break;
  }
  // Checked after the whole command line is read, so the order of the two options does not matter.
  // Without it the later one would silently win, as both write firstFrame and lastFrame.
  if (reading.frameGiven && reading.rangeGiven) {
    *message = "--frame and --frames cannot be used together";
    return Command::Invalid;
  }
  *options = reading;
  return Command::Compare;
}

// The extern declaration in the header gives this const object external linkage, so the completion
// tool can use the same table. It also lets ParseOptions above use it before this definition.
const cli::CommandLine kCommandLine{.program = "tunnel-compare", .options = kOptions, .helpColumn = 18,
                                    .unexpectedArguments = true};

// The option list and the recipe lines are generated, so they follow their tables. The usage
// lines, grid sizes, file descriptions and exit statuses are plain text and must be edited by hand
// when the behaviour they describe changes.
std::string HelpText() {
  return
    "Usage: tunnel-compare [--frame=N | --frames=A..B] [--texture=FILE] [--out=DIR]\n"
    "                      [--gif] [--video=NAME] [--recipe=R]...\n"
    "Shows what tunnel1 ... tunnel5 trade for their speed: each program's frame\n"
    "against an exact trace of the same frame, in pictures and numbers.\n"
    "\n"
    "For each program, frame N is drawn at the time after N frames (summed as the\n"
    "program's frame loop sums it) by the program's own renderer, and traced\n"
    "exactly: the program's camera and rays, but one ray per pixel, each in double\n"
    "precision, its wall point's angle and depth taken to whole texels, with no\n"
    "grid, interpolation or fixed point.\n"
    "\n" +
    cli::OptionList(kCommandLine) +
    "\n"
    "Recipes: the four ingredients a frame is drawn with, GRID,RAYS,CAMERA,FILL (in\n"
    "any order, each once), or a program's name for its four:\n" +
    render::RecipeWordLines(2) + render::ProgramRecipeLines(2) +
    "The coarse grid casts 41x26 rays and fills 8x8 blocks, the fine one 81x51 rays\n"
    "and 4x4 blocks; a fill on the grid its program does not draw divides its steps\n"
    "by that grid's block width. A recipe's exact trace is its camera and its\n"
    "grid's rays.\n"
    "\n"
    "Written into DIR, each file under a temporary name and then renamed:\n"
    "  tunnelN.png, exact-tunnelN.png  the two frames of each program, 320x200\n"
    "                  indexed PNGs as the programs' --screenshot writes them; for\n"
    "                  a recipe that is none of the five, R.png and exact-R.png,\n"
    "                  R its four words in the order above (coarse,cast,grow,bytes)\n"
    "  compare.png     a sheet: per program its frame, the exact frame and a heat\n"
    "                  map of the texel error, with a colour scale\n"
    "  compare.json    per program: recipe (its four words), psnr_db (of the RGB\n"
    "                  colours against the exact frame, peak 255; null when\n"
    "                  identical), one_colour (the colour as \"#RRGGBB\" when every\n"
    "                  pixel of both frames showed it, else null: such a PSNR says\n"
    "                  nothing), mean_texel_error and\n"
    "                  max_texel_error (texels; the distance between the texel\n"
    "                  shown and the exact one, angle and depth each the short way\n"
    "                  round the texture's 256-texel repeat, combined as sqrt(da^2 +\n"
    "                  dd^2)), frame_us and exact_us (median microseconds for the\n"
    "                  program's frame and for the exact trace, measured in this run)\n"
    "  compare.md      the same table for people, also printed on standard output\n"
    "  compare.gif     with --gif: an animated GIF that loops forever, a frame for\n"
    "                  every frame compared (A to B), tunnel1 ... tunnel5 left to\n"
    "                  right under their names, each exactly as the program draws\n"
    "                  it in the programs' colours; each frame shows for\n"
    "                  2 centiseconds, as in the programs' --record\n"
    "And with --video, NAME itself (a path, not in DIR): the same frames as video,\n"
    "70 a second, as the programs' --record=NAME.mp4 or NAME.webm writes them.\n"
    "\n"
    "Progress goes to standard error when a run takes more than a second.\n"
    "\n"
    "Ctrl+C and every signal that ends the comparison leave no temporary file.\n"
    "\n"
    "Exit status: 0 on success, 1 when a PCX texture breaks as it is loaded or a\n"
    "file cannot be written, 2 on a bad option, a --texture that cannot be read\n"
    "or is not a texture, an --out that cannot be written to, a --video that\n"
    "cannot be written (also in a build without FFmpeg's libraries), or standard\n"
    "output losing the help or the figures (full or closed).\n";
}

}  // namespace compare
