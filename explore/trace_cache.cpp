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

bool TraceCache::BringDetail(const State& state, int displayWidth, int displayHeight, SegBuffer texture,
                             const PaletteTable& palette) {
  const std::optional<DetailPlace> place = DetailFor(state, displayWidth, displayHeight);
  if (!place) {
    detailPlace_.reset();
    return false;
  }
  detailPlace_ = place;
  if (detailRecipe_ == state.recipe && detailFrame_ == state.frame && detailTexture_ == texture.bytes &&
      detailWidth_ == place->width && detailHeight_ == place->height) {
    return false;
  }
  // Into the held buffer unless a display still shows it, else into the
  // spare one (what it showed before), so that playing allocates nothing.
  if (detailRgb_.use_count() > 1) std::swap(detailRgb_, spareRgb_);
  if (detailRgb_.use_count() > 1 || !detailRgb_) detailRgb_ = std::make_shared<std::vector<uint8_t>>();
  TraceDetail(TimeOfFrame(state.frame), render::TracerFor(state.recipe), texture, palette, place->width,
              place->height, std::const_pointer_cast<std::vector<uint8_t>>(detailRgb_).get());
  detailRecipe_ = state.recipe;
  detailFrame_ = state.frame;
  detailTexture_ = texture.bytes;
  detailWidth_ = place->width;
  detailHeight_ = place->height;
  return true;
}

void TraceCache::Forget() {
  recipe_.reset();
  figures_.reset();
  detailRecipe_.reset();
}

}  // namespace explore
