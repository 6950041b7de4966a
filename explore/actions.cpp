#include "explore/actions.h"

#include <algorithm>
#include <optional>

namespace explore {
namespace {

int64_t ClampFrame(int64_t frame) { return std::clamp<int64_t>(frame, 1, kLastFrame); }

// `frame` + `frames` within 1 … kLastFrame, for any `frames` (no overflow).
int64_t MoveFrame(int64_t frame, int64_t frames) {
  if (frames > kLastFrame) return kLastFrame;
  if (frames < -kLastFrame) return 1;
  return ClampFrame(frame + frames);
}

double ClampSpeed(double speed) { return std::clamp(speed, kSlowest, kFastest); }

Pixel ClampPixel(int x, int y, View view) {
  return Pixel{std::clamp(x, 0, PictureWidth(view) - 1), std::clamp(y, 0, kPictureHeight - 1)};
}

View Toggle(View now, View view) { return now == view ? View::Program : view; }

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
      s.recipe = render::kProgramRecipes[size_t(std::clamp<int64_t>(a.amount, 1, 5) - 1)].recipe;
      break;
    case Verb::Ingredient:
      s.recipe = render::WithNextChoice(
          s.recipe, render::kIngredients[size_t(std::clamp<int64_t>(a.amount, 0, 3))]);
      break;
    case Verb::Exact: s.view = Toggle(s.view, View::Exact); break;
    case Verb::Heat: s.view = Toggle(s.view, View::Heat); break;
    case Verb::Split: s.view = Toggle(s.view, View::Split); break;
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
      s.inspector = !s.inspector;
      if (s.inspector && !s.probe) s.probe = Pixel{160, 100};
      break;
    case Verb::MoveProbe: {
      const Pixel from = s.probe.value_or(Pixel{160, 100});
      s.probe = ClampPixel(from.x + a.x, from.y + a.y, s.view);
      break;
    }
    case Verb::Point: s.probe = ClampPixel(a.x, a.y, s.view); break;
    case Verb::Leave: if (!s.inspector) s.probe.reset(); break;
    case Verb::Pin: {
      const Pixel at = ClampPixel(a.x, a.y, s.view);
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
  for (std::optional<Pixel>* pixel : {&s.probe, &s.pinned}) {
    if (*pixel && (*pixel)->x >= PictureWidth(s.view)) (*pixel)->x -= 320;
  }
  return s;
}

}  // namespace explore
