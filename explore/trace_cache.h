// The traces of the frame the explorer shows, with what they hold, so that a
// frame is traced again exactly when what it shows has changed: the
// program's frame when the recipe, the frame number or the texture changes,
// the exact trace and its figures once after that, and only while the state
// shows or describes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "explore/all_view.h"
#include "explore/compose.h"
#include "explore/state.h"
#include "explore/timeline.h"
#include "pc/palette.h"
#include "pc/seg_buffer.h"
#include "render/recipe.h"

namespace explore {

// True when `state`'s picture or text is made from the exact trace: a view
// that draws it (DrawsExact), the on-screen display (its figures), or a
// pixel described (probed or pinned).
bool NeedsExact(const State& state);

class TraceCache {
 public:
  // Traces the program's frame for `state` through `texture` unless the
  // traces hold it (in the all view the five programs' frames through the
  // state's camera); true when it traced.
  bool BringProgram(const State& state, SegBuffer texture);
  // Brings the program's frame, then, when the state needs it (NeedsExact)
  // and the traces do not hold it, traces the exact frame and measures it
  // through `palette`; true when it traced the exact frame.
  bool BringExact(const State& state, SegBuffer texture, const PaletteTable& palette);
  // The exact trace at its own size for `state` on a display of
  // `displayWidth` × `displayHeight` (DetailFor), traced unless held; none
  // when the state shows none. True when it traced.
  bool BringDetail(const State& state, int displayWidth, int displayHeight, SegBuffer texture,
                   const PaletteTable& palette);
  // The texture's texels or the palette changed where they lie: what the
  // traces hold is not their frame any more.
  void Forget();

  const FrameTraces& Traces() const { return *traces_; }
  // The all view's traces, brought by BringProgram and BringExact in that view.
  const AllTraces& All() const { return *all_; }
  // The held frame against its exact trace; none while the exact trace is not held.
  const std::optional<FrameFigures>& Figures() const { return figures_; }
  // The exact trace at its own size that BringDetail brought, and where it
  // goes; none when it brought none.
  const std::optional<DetailPlace>& Detail() const { return detailPlace_; }
  // Its pixels (shared with a display that shows them; traced into a new
  // buffer while one does).
  const std::shared_ptr<const std::vector<uint8_t>>& DetailRgb() const { return detailRgb_; }
  // The held program frame's camera looks at the wall: the tunnel's far end
  // (the axis ahead) lies outside the frame.
  bool FacesWall() const { return facesWall_; }

 private:
  std::unique_ptr<FrameTraces> traces_ = std::make_unique<FrameTraces>();
  std::optional<render::Recipe> recipe_;  // the program's frame held is this recipe's; none: nothing held
  int64_t frame_ = 0;                     // … at this frame
  const uint8_t* texture_ = nullptr;      // … through this texture
  std::optional<FrameFigures> figures_;   // set with the exact trace of that frame
  std::optional<DetailPlace> detailPlace_;  // the detail shown: where it goes, its size
  std::optional<render::Recipe> detailRecipe_;  // … of this recipe's frame; none: nothing held
  int64_t detailFrame_ = 0;                     // … at this frame
  const uint8_t* detailTexture_ = nullptr;      // … through this texture
  int detailWidth_ = 0, detailHeight_ = 0;      // … at this size
  std::shared_ptr<const std::vector<uint8_t>> detailRgb_, spareRgb_;
  bool facesWall_ = false;
  std::unique_ptr<AllTraces> all_ = std::make_unique<AllTraces>();
  std::optional<render::AngleBase> allCamera_;  // the all view's frames held are through this camera; none: nothing
  int64_t allFrame_ = 0;                        // … at this frame
  const uint8_t* allTexture_ = nullptr;         // … through this texture
  bool allExact_ = false;                       // … with the shared exact trace
};

// The picture for `state` from the traces the cache holds for it
// (BringExact done): ComposeAll in the all view, else ComposePicture.
void ComposeShown(const State& state, const TraceCache& cache, const PaletteTable& palette, Picture* picture);

}  // namespace explore
