#include "explore/trace_cache.h"

#include "render/camera.h"
#include "render/tracer_config.h"

namespace explore {
namespace {

// Where the tunnel's axis ahead meets the frame of `config`'s rays, if
// anywhere: outside the frame, the picture is all wall.
bool AxisOutside(const render::TracerConfig& config, double t) {
  const render::Camera camera = render::MakeCamera(config.angleBase, t);
  // The axis (0, 0, 1) in the camera's space, near enough: the matrix's
  // last column (it is nearly orthonormal).
  const double x = camera.m[0][2], y = camera.m[1][2], z = camera.m[2][2];
  if (z <= 0) return true;
  const double column = (config.forwardCol + 128 * x / z) * config.blockSize;
  const double row = (config.forwardRow + 128 * y / z) * config.blockSize;
  return column < 0 || column >= 320 || row < 0 || row >= 200;
}

// The all view's picture is its grid of tiles.
static_assert(PictureWidth(View::All) == kAllWidth && PictureHeight(View::All) == kAllHeight);

// True in the all view, whose frames are traced for all its tiles at once.
bool Tiled(const State& state) { return Row(state.view).layout == Layout::Tiles; }

}  // namespace

bool NeedsExact(const State& state) {
  return DrawsExact(state.view) || state.osd || state.probe || state.pinned;
}

bool TraceCache::BringProgram(const State& state, SegBuffer texture) {
  if (Tiled(state)) {
    const render::AngleBase camera = state.recipe.camera;
    if (allCamera_ == camera && allFrame_ == state.frame && allTexture_ == texture.bytes) return false;
    TraceAllPrograms(TimeOfFrame(state.frame), camera, texture, *all_);
    allCamera_ = camera;
    allFrame_ = state.frame;
    allTexture_ = texture.bytes;
    allExact_ = false;
    return true;
  }
  if (recipe_ == state.recipe && frame_ == state.frame && texture_ == texture.bytes) return false;
  const double t = TimeOfFrame(state.frame);
  const render::TracerConfig config = render::TracerFor(state.recipe);
  TraceProgram(t, config, texture, *traces_);
  facesWall_ = AxisOutside(config, t);
  recipe_ = state.recipe;
  frame_ = state.frame;
  texture_ = texture.bytes;
  figures_.reset();
  return true;
}

bool TraceCache::BringExact(const State& state, SegBuffer texture, const PaletteTable& palette) {
  BringProgram(state, texture);
  if (Tiled(state)) {
    // Its exact tile is always shown.
    if (allExact_) return false;
    TraceAllExact(TimeOfFrame(state.frame), state.recipe.camera, texture, palette, *all_);
    allExact_ = true;
    return true;
  }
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
  allCamera_.reset();
  allExact_ = false;
}

void ComposeShown(const State& state, const TraceCache& cache, const PaletteTable& palette, Picture* picture) {
  if (Tiled(state)) ComposeAll(state, cache.All(), palette, picture);
  else ComposePicture(state, cache.Traces(), palette, picture);
}

}  // namespace explore
