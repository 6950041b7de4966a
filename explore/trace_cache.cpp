#include "explore/trace_cache.h"

namespace explore {

bool NeedsExact(const State& state) {
  return state.view != View::Program || state.osd || state.probe || state.pinned;
}

bool TraceCache::BringProgram(const State& state, SegBuffer texture) {
  if (recipe_ == state.recipe && frame_ == state.frame && texture_ == texture.bytes) return false;
  TraceProgram(TimeOfFrame(state.frame), render::TracerFor(state.recipe), texture, *traces_);
  recipe_ = state.recipe;
  frame_ = state.frame;
  texture_ = texture.bytes;
  figures_.reset();
  return true;
}

bool TraceCache::BringExact(const State& state, SegBuffer texture, const PaletteTable& palette) {
  BringProgram(state, texture);
  if (!NeedsExact(state) || figures_) return false;
  TraceExact(TimeOfFrame(state.frame), render::TracerFor(state.recipe), texture, *traces_);
  figures_ = Measure(*traces_, palette);
  return true;
}

void TraceCache::Forget() {
  recipe_.reset();
  figures_.reset();
}

}  // namespace explore
