/*
 * Composes explorer pictures for timing: the constructor fixes texture, palette and view once, and
 * each Compose traces, measures and draws one frame into the same members, overwriting the last.
 */
#include "bench/explore_picture.h"

#include "bench/bench_frames.h"
#include "render/program_table.h"
#include "render/recipe.h"
#include "render/shades.h"

namespace bench {

ExplorePicture::ExplorePicture() : texture_(CheckerTexture()) {
  texture_.resize(kSegBytes);
  // For i up to 31 green falls no lower than 1, so the unsigned cast never wraps.
  for (int i = 0; i < 32; ++i) palette_[i] = PaletteEntry{uint8_t(2 * i), uint8_t(63 - 2 * i), uint8_t(i)};
  render::BuildShades(palette_);
  shown_.recipe = render::kPrograms[0].recipe;
  shown_.view = explore::View::Heat;
  shown_.grid = shown_.blocks = true;
}

void ExplorePicture::Compose(int n) {
  const render::TracerConfig config = render::TracerFor(shown_.recipe);
  const double t = FrameTime(kFirstFrame + n);
  explore::TraceProgram(t, config, SegBuffer{texture_.data()}, *traces_);
  explore::TraceExact(t, config, SegBuffer{texture_.data()}, *traces_);
  // Measure reads the traces, so both must be filled first.
  readings_.figures = explore::Measure(*traces_, palette_);
  explore::ComposePicture(shown_, *traces_, palette_, &picture_);
  status_ = explore::StatusLines(shown_, readings_, *traces_);
}

}  // namespace bench
