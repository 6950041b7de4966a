#include "explore/actions.h"

#include "explore/all_view.h"
#include "explore/programs.h"

#include <algorithm>
#include <optional>

namespace explore {
namespace {

int64_t ClampFrame(int64_t frame) { return std::clamp<int64_t>(frame, 1, kLastFrame); }

// `frame` + `frames` within 1 … kLastFrame, for any `frames` (no overflow).
int64_t MoveFrame(int64_t frame, int64_t frames) {
  // With `frame` already in range, a larger jump must end at the limit, so returning here keeps
  // the sum below from overflowing.
  if (frames > kLastFrame) return kLastFrame;
  if (frames < -kLastFrame) return 1;
  return ClampFrame(frame + frames);
}

double ClampSpeed(double speed) { return std::clamp(speed, kSlowest, kFastest); }

// A pixel the arrows moved to, within the picture (the frame, in the all view).
Pixel ClampPixel(int x, int y, View view) {
  return Pixel{std::clamp(x, 0, PixelColumns(view) - 1), std::clamp(y, 0, kPictureHeight - 1)};
}

// The pixel the pointer is over at picture pixel (x, y): in the all view the
// frame pixel of the tile under it, none between the tiles.
std::optional<Pixel> PointedPixel(int x, int y, View view) {
  switch (Row(view).layout) {
    case Layout::Frames:
      return Pixel{std::clamp(x, 0, PictureWidth(view) - 1), std::clamp(y, 0, kPictureHeight - 1)};
    case Layout::Tiles:
      if (const std::optional<TilePixel> tile = TileAt(x, y)) return tile->pixel;
      return std::nullopt;
  }
  return std::nullopt;
}

// The view `amount` names, the home view for a number that names none.
View ViewOf(int64_t amount) {
  return amount >= 0 && uint64_t(amount) < kViewCount ? View(amount) : kHomeView;
}

}  // namespace

State Apply(State s, const Action& a) {
  if (a.verb != Verb::Advance && a.verb != Verb::Point && a.verb != Verb::Leave) s.note.clear();
  switch (a.verb) {
    case Verb::Pause: s.paused = !s.paused; break;
    case Verb::StepForward: s.paused = true; s.frame = MoveFrame(s.frame, 1); break;
    case Verb::StepBack: s.paused = true; s.frame = MoveFrame(s.frame, -1); break;
    case Verb::Slower: s.speed = ClampSpeed(s.speed / 1.1); break;
    case Verb::Faster: s.speed = ClampSpeed(s.speed * 1.1); break;
    case Verb::HalfSpeed: s.speed = ClampSpeed(s.speed / 2); break;
    case Verb::DoubleSpeed: s.speed = ClampSpeed(s.speed * 2); break;
    case Verb::NormalSpeed: s.speed = 1; break;
    case Verb::Seek: s.frame = MoveFrame(s.frame, a.amount); break;
    case Verb::FirstFrame: s.frame = 1; break;
    case Verb::Program:
      if (Row(s.view).layout == Layout::Tiles) s.view = kHomeView;
      s.recipe = Program(int(std::clamp<int64_t>(a.amount, 1, kProgramCount))).recipe;
      break;
    case Verb::Ingredient: {
      const render::Ingredient ingredient = render::kIngredients[size_t(std::clamp<int64_t>(a.amount, 0, 3))];
      s.recipe = render::WithNextChoice(s.recipe, ingredient);
      s.note = ChoiceNote(s.recipe, ingredient);
      break;
    }
    case Verb::View: {
      const ViewRow& to = Row(ViewOf(a.amount));
      const bool onTiles = Row(s.view).layout == Layout::Tiles && to.layout == Layout::Frames &&
                           to.frame == Shown::Heat && !to.beside;
      if (onTiles) s.heatTiles = !s.heatTiles;
      else s.view = s.view == to.view ? kHomeView : to.view;
      break;
    }
    case Verb::ExactSize:
      s.exactSize = s.exactSize.kind == ExactSize::Kind::Picture ? ExactSize{ExactSize::Kind::Display}
                                                                 : ExactSize{};
      break;
    case Verb::Grid: s.grid = !s.grid; break;
    case Verb::Blocks: s.blocks = !s.blocks; break;
    case Verb::Osd: s.osd = !s.osd; break;
    case Verb::Help:
      s.help = !s.help;
      s.helpPage = 0;
      break;
    case Verb::HelpPage: s.helpPage += int(a.amount); break;
    case Verb::Inspector:
      // Off again, its pixel and its line go with it.
      s.inspector = !s.inspector;
      if (s.inspector && !s.probe) s.probe = Pixel{160, 100};
      if (!s.inspector) {
        s.probe.reset();
        s.pinned.reset();
      }
      break;
    case Verb::MoveProbe: {
      const Pixel from = s.probe.value_or(Pixel{160, 100});
      s.probe = ClampPixel(from.x + a.x, from.y + a.y, s.view);
      break;
    }
    case Verb::Point:
      if (const std::optional<Pixel> at = PointedPixel(a.x, a.y, s.view)) s.probe = at;
      else if (!s.inspector) s.probe.reset();
      break;
    case Verb::Leave: if (!s.inspector) s.probe.reset(); break;
    case Verb::Pin: {
      const std::optional<Pixel> at = PointedPixel(a.x, a.y, s.view);
      if (!at) break;
      if (s.pinned == at) s.pinned.reset();
      else s.pinned = at;
      break;
    }
    case Verb::Advance: if (!s.paused) s.frame = MoveFrame(s.frame, a.amount); break;
    case Verb::Save:
    case Verb::Quit: break;
    case Verb::Unknown: s.note = kUnknownKeyNote; break;
  }
  // A pixel of the split picture's right half is the same frame pixel as
  // the one 320 to its left.
  // Every tile of the all view shows the frame's pixels.
  const int width = PixelColumns(s.view);
  for (std::optional<Pixel>* pixel : {&s.probe, &s.pinned}) {
    if (*pixel && (*pixel)->x >= width) (*pixel)->x %= 320;
  }
  return s;
}

}  // namespace explore
