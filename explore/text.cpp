/*
 * Writes the explorer's text: the status lines, the inspector's description of a pixel and the
 * name of a saved picture. StatusLines gathers the lines from the state and the readings, and
 * hands the inspected pixel to AllInspectorLines or InspectorLine according to the layout. Both of
 * those read traces of 320 pixels a row, where a texel packs its angle in the high byte and its
 * depth in the low one.
 */
#include "explore/text.h"

#include <cstdio>

#include "compare/figures.h"
#include "explore/keys.h"
#include "explore/programs.h"
#include "render/recipe.h"
#include "render/tracer_config.h"

namespace explore {
namespace {

// The result is cut at 255 bytes. The values go through C varargs, so strings must be passed as
// char pointers and each type must match its format.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The keys of the first binding for `verb` (with `amount`), as the help names them.
std::string KeysFor(Verb verb, int64_t amount = 0) {
  // The amount tells bindings of one verb apart, so both must match; with no match the text is
  // empty.
  for (const Binding& b : Bindings()) {
    if (b.verb == verb && b.amount == amount) return b.keys;
  }
  return {};
}

// The program frame's cost: in microseconds as measured, or, measured with
// a coarse clock, in milliseconds to the clock's truth.
std::string RenderFigure(const Readings& readings) {
  // A floor of 0 or less stands for a fine clock. With a floor of 1000 µs, a reading of 400 gives
  // "render < 1 ms", since the clock can't resolve it, and 2500 gives "render 2.5 ms".
  if (readings.renderFloorUs <= 0) return Format("render %.0f µs", readings.renderUs);
  if (readings.renderUs < readings.renderFloorUs) return Format("render < %g ms", readings.renderFloorUs / 1000);
  return Format("render %.1f ms", readings.renderUs / 1000);
}

std::string ViewLine(const State& state) {
  std::string line = std::string("view ") + ViewName(state.view);
  if (Row(state.view).layout == Layout::Tiles && state.heatTiles) line += ", heat";
  if (state.grid) line += ", ray grid";
  if (state.blocks) line += ", block edges";
  return line;
}

}  // namespace

std::vector<std::string> StatusLines(const State& state, const Readings& readings,
                                     const FrameTraces& traces, const AllTraces* all) {
  std::vector<std::string> lines;
  // Without traces for the tiles, the all view gets the lines of a single recipe instead, so `all`
  // is dereferenced only when this is true.
  const bool allView = Row(state.view).layout == Layout::Tiles && all;
  if (state.osd) {
    if (allView) {
      lines.push_back("the five and the exact trace through camera " + CameraWord(state.recipe.camera) + " (" +
                      KeysFor(Verb::Ingredient, 2) + ": the other camera)");
    } else {
      lines.push_back(RecipeLine(state.recipe));
      if (const render::Program* program = ProgramRowOf(state.recipe)) lines.push_back(TradeLine(*program, state.recipe));
      if (readings.facesWall && state.recipe.camera == render::AngleBase::kGrow) {
        lines.push_back("the camera has turned to the wall: " + KeysFor(Verb::Ingredient, 2) +
                        " for the swinging camera, " + KeysFor(Verb::View, int64_t(View::All)) +
                        " for all five through it");
      }
    }
    // Paused, nothing is drawn: no rate to tell.
    const std::string pace = state.paused ? "paused" : Format("%.0f pictures/s", readings.framesShown);
    lines.push_back(Format("frame %lld  speed %.2f×  %s  %s", static_cast<long long>(state.frame),
                           state.speed, pace.c_str(), RenderFigure(readings).c_str()));
    // The figures compare one recipe's frame with the exact trace, so they are left out of the all
    // view. An empty psnrDb is worded as identical.
    if (const auto& f = readings.figures; f && !allView) {
      lines.push_back(f->psnrDb ? Format("against the exact trace: PSNR %.2f dB, mean texel error %.3f",
                                         *f->psnrDb, f->meanTexelError)
                                : Format("against the exact trace: identical, mean texel error %.3f",
                                         f->meanTexelError));
    }
    // A width of 0 means there is no exact size to tell, and nothing is added.
    lines.push_back(ViewLine(state) + (readings.exactWidth ? Format(", exact at %d×%d", readings.exactWidth,
                                                                    readings.exactHeight)
                                                             : std::string()));
    if (!readings.texture.empty()) lines.push_back(readings.texture);
  }
  // The note and the inspector's lines stand outside the osd test, so they still show when the
  // on-screen display is off.
  if (!state.note.empty()) lines.push_back(state.note);
  if (const std::optional<Pixel> pixel = state.pinned ? state.pinned : state.probe) {
    if (allView) {
      std::vector<std::string> inspector = AllInspectorLines(*all, *pixel);
      // The first element always exists: AllInspectorLines starts its list with the line for the
      // exact trace.
      if (state.pinned) inspector[0] = "pinned " + inspector[0];
      lines.insert(lines.end(), inspector.begin(), inspector.end());
    } else {
      lines.push_back((state.pinned ? "pinned " : "") + InspectorLine(state, traces, *pixel));
    }
  }
  return lines;
}

std::vector<std::string> AllInspectorLines(const AllTraces& all, Pixel pixel) {
  const int p = pixel.y * 320 + pixel.x % 320;
  // The first program's exact trace serves as the measure for every program, which holds only
  // while the traces share one camera and frame. A texel of 0x1234 reads as angle 18, depth 52.
  const uint16_t exact = all.programs[0]->exact[p];
  std::vector<std::string> lines{
      Format("x %d y %d  exact angle %d depth %d", pixel.x % 320, pixel.y, exact >> 8, exact & 255)};
  // Each program's angle,depth and its distance in texels, three to a line.
  for (int k = 0; k < kProgramTiles; ++k) {
    const uint16_t drawn = all.programs[size_t(k)]->drawn[p];
    const std::string_view name = Program(k + 1).name;
    // The name is a string_view, which need not end in a null, so its length is passed along with
    // it.
    const std::string texel = Format("%.*s %d,%d %.2f", int(name.size()), name.data(), drawn >> 8, drawn & 255,
                                     compare::TexelDistance(drawn, exact));
    // Programs 0 and 3 begin new lines; the others join the last one. As 0 begins a line, nothing
    // is ever joined to the header.
    if (k % 3 == 0) lines.push_back(texel);
    else lines.back() += "  " + texel;
  }
  return lines;
}

std::string InspectorLine(const State& state, const FrameTraces& traces, Pixel pixel) {
  const int x = pixel.x % 320, y = pixel.y;
  const int p = y * 320 + x;
  const int blockSize = render::TracerFor(state.recipe).blockSize;
  // Whole division finds the block, whose corners are the grid points around it: with blocks of 8,
  // pixel (100, 50) is in block 12,6 and grid cell 12,6-13,7.
  const int col = x / blockSize, row = y / blockSize;
  const uint16_t drawn = traces.drawn[p], exact = traces.exact[p];
  return Format("x %d y %d  block %d,%d  grid cell %d,%d-%d,%d  program angle %d depth %d  "
                "exact angle %d depth %d  distance %.2f texels",
                x, y, col, row, col, row, col + 1, row + 1, drawn >> 8, drawn & 255, exact >> 8,
                exact & 255, compare::TexelDistance(drawn, exact));
}

std::string SaveName(const State& state, const std::function<bool(const std::string&)>& exists) {
  const render::Program* program = ProgramRowOf(state.recipe);
  std::string stem;
  switch (Row(state.view).layout) {
    case Layout::Tiles:
      // The parentheses make a std::string first; ViewName returns a char pointer, which can't be
      // added to a literal.
      stem = ViewName(state.view) + ("-" + std::to_string(state.frame)) + (state.heatTiles ? "-heat" : "");
      break;
    case Layout::Frames:
      stem = (program ? std::string(program->name) : render::FormatRecipe(state.recipe)) + "-" +
             std::to_string(state.frame) + ViewSuffix(state.view);
      break;
  }
  std::string name = stem + ".png";
  // Tries the plain name, then -1, -2 and so on until `exists` says no: with all-7.png taken, the
  // next is all-7-1.png.
  for (int k = 1; exists(name); ++k) name = stem + "-" + std::to_string(k) + ".png";
  return name;
}

}  // namespace explore
