#include "explore/text.h"

#include <cstdio>

#include "compare/figures.h"
#include "explore/programs.h"
#include "render/recipe.h"
#include "render/tracer_config.h"

namespace explore {
namespace {

std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The program frame's cost: in microseconds as measured, or, measured with
// a coarse clock, in milliseconds to the clock's truth.
std::string RenderFigure(const Readings& readings) {
  if (readings.renderFloorUs <= 0) return Format("render %.0f µs", readings.renderUs);
  if (readings.renderUs < readings.renderFloorUs) return Format("render < %g ms", readings.renderFloorUs / 1000);
  return Format("render %.1f ms", readings.renderUs / 1000);
}

std::string ViewLine(const State& state) {
  std::string line = std::string("view ") + ViewName(state.view);
  if (state.grid) line += ", ray grid";
  if (state.blocks) line += ", block edges";
  return line;
}

}  // namespace

std::vector<std::string> StatusLines(const State& state, const Readings& readings,
                                     const FrameTraces& traces) {
  std::vector<std::string> lines;
  if (state.osd) {
    lines.push_back(RecipeLine(state.recipe));
    if (const ProgramRow* program = ProgramRowOf(state.recipe)) lines.push_back(program->trade);
    // Paused, nothing is drawn: no rate to tell.
    const std::string pace = state.paused ? "paused" : Format("%.0f pictures/s", readings.framesShown);
    lines.push_back(Format("frame %lld  speed %.2f×  %s  %s", static_cast<long long>(state.frame),
                           state.speed, pace.c_str(), RenderFigure(readings).c_str()));
    if (const auto& f = readings.figures) {
      lines.push_back(f->psnrDb ? Format("against the exact trace: PSNR %.2f dB, mean texel error %.3f",
                                         *f->psnrDb, f->meanTexelError)
                                : Format("against the exact trace: identical, mean texel error %.3f",
                                         f->meanTexelError));
    }
    lines.push_back(ViewLine(state) + (readings.exactWidth ? Format(", exact at %d×%d", readings.exactWidth,
                                                                    readings.exactHeight)
                                                             : std::string()));
    if (!readings.texture.empty()) lines.push_back(readings.texture);
  }
  if (!state.note.empty()) lines.push_back(state.note);
  if (const std::optional<Pixel> pixel = state.pinned ? state.pinned : state.probe) {
    lines.push_back((state.pinned ? "pinned " : "") + InspectorLine(state, traces, *pixel));
  }
  return lines;
}

std::string InspectorLine(const State& state, const FrameTraces& traces, Pixel pixel) {
  const int x = pixel.x % 320, y = pixel.y;
  const int p = y * 320 + x;
  const int blockSize = render::TracerFor(state.recipe).blockSize;
  const int col = x / blockSize, row = y / blockSize;
  const uint16_t drawn = traces.drawn[p], exact = traces.exact[p];
  return Format("x %d y %d  block %d,%d  grid cell %d,%d-%d,%d  program angle %d depth %d  "
                "exact angle %d depth %d  distance %.2f texels",
                x, y, col, row, col, row, col + 1, row + 1, drawn >> 8, drawn & 255, exact >> 8,
                exact & 255, compare::TexelDistance(drawn, exact));
}

std::string SaveName(const State& state, const std::function<bool(const std::string&)>& exists) {
  const ProgramRow* program = ProgramRowOf(state.recipe);
  std::string stem = (program ? std::string(program->name) : render::FormatRecipe(state.recipe)) +
                     "-" + std::to_string(state.frame);
  if (state.view != View::Program) stem += std::string("-") + ViewName(state.view);
  std::string name = stem + ".png";
  for (int k = 1; exists(name); ++k) name = stem + "-" + std::to_string(k) + ".png";
  return name;
}

}  // namespace explore
