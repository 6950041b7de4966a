// The explorer's traces are reused while the state shows the same frame and
// traced again when it does not: after every change the cache holds what a
// fresh trace of the new state gives, and traces no more than that needs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "explore/actions.h"
#include "explore/trace_cache.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "tests/checker_texture.h"

namespace explore {
namespace {

struct Fresh {
  std::unique_ptr<FrameTraces> traces = std::make_unique<FrameTraces>();
  std::optional<FrameFigures> figures;
};

// The state's frame traced with nothing kept from before, and its exact
// trace and figures when `exact`.
Fresh TraceAfresh(const State& state, bool exact, SegBuffer texture, const PaletteTable& palette) {
  Fresh fresh;
  const double t = TimeOfFrame(state.frame);
  const render::TracerConfig tracer = render::TracerFor(state.recipe);
  TraceProgram(t, tracer, texture, *fresh.traces);
  if (exact) {
    TraceExact(t, tracer, texture, *fresh.traces);
    fresh.figures = Measure(*fresh.traces, palette);
  }
  return fresh;
}

bool SameFrame(const FrameTraces& a, const FrameTraces& b) {
  return std::equal(a.frame.begin(), a.frame.begin() + 64000, b.frame.begin());
}

// One change after another, each from where the last left the cache.
struct World {
  State state;
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  std::vector<uint8_t> otherTexture = std::vector<uint8_t>(kSegBytes);
  uint8_t* flown = texture.data();
  TraceCache cache;
};

TEST(TraceCache, TracesAgainExactlyWhatAChangeShows) {
  PaletteTable palette{};
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry{uint8_t(i % 64), uint8_t(63 - i % 64), uint8_t(i / 4)};
  render::BuildShades(palette);
  struct Step {
    const char* what;
    std::function<void(World&)> change;
    bool program, exact;  // traced again
  };
  const Step steps[] = {
      {"the first look", [](World&) {}, true, true},
      {"nothing changed", [](World&) {}, false, false},
      {"overlays and help", [](World& w) { w.state.grid = w.state.help = true; }, false, false},
      {"the next frame", [](World& w) { w.state.frame += 1; }, true, true},
      {"another program", [](World& w) { w.state.recipe = render::kPrograms[0].recipe; },
       true, true},
      {"the fill alone", [](World& w) { w.state = Apply(w.state, Action{Verb::Ingredient, 3}); },
       true, true},
      {"the display off: the exact trace kept, unused",
       [](World& w) { w.state.osd = false; }, false, false},
      {"a frame back, with nothing that needs the exact trace",
       [](World& w) { w.state.frame -= 1; }, true, false},
      {"the exact view", [](World& w) { w.state.view = View::Exact; }, false, true},
      {"a pixel pinned", [](World& w) { w.state.pinned = Pixel{10, 20}; }, false, false},
      {"the texture repainted where it lies",
       [](World& w) {
         for (uint8_t& texel : w.texture) texel = uint8_t(255 - texel);
         w.cache.Forget();
       },
       true, true},
      {"another texture",
       [](World& w) {
         for (size_t p = 0; p < kSegBytes; ++p) w.otherTexture[p] = uint8_t(p * 7 >> 3);
         w.flown = w.otherTexture.data();
       },
       true, true},
  };
  auto world = std::make_unique<World>();
  world->state.frame = 1234;
  std::optional<Fresh> before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*world);
    const SegBuffer texture{world->flown};
    const bool program = world->cache.BringProgram(world->state, texture);
    const bool exact = world->cache.BringExact(world->state, texture, palette);
    EXPECT_EQ(program, step.program);
    EXPECT_EQ(exact, step.exact);

    // What the state needs is held, and what is held is the state's frame.
    EXPECT_TRUE(world->cache.Figures() || !NeedsExact(world->state));
    Fresh fresh = TraceAfresh(world->state, world->cache.Figures().has_value(), texture, palette);
    // A change that shows another frame must show one that differs, or a
    // stale trace would pass unseen.
    if (step.program && before) {
      EXPECT_FALSE(SameFrame(*fresh.traces, *before->traces));
    }
    const FrameTraces& held = world->cache.Traces();
    EXPECT_TRUE(SameFrame(held, *fresh.traces));
    if (fresh.figures) {
      EXPECT_TRUE(held.exactFrame == fresh.traces->exactFrame);
      EXPECT_TRUE(held.exact == fresh.traces->exact);
      EXPECT_TRUE(held.squared == fresh.traces->squared);
      EXPECT_EQ(world->cache.Figures()->psnrDb, fresh.figures->psnrDb);
      EXPECT_EQ(world->cache.Figures()->meanTexelError, fresh.figures->meanTexelError);
    }
    before = std::move(fresh);
  }
}

// The exact trace at its own size: traced when the frame, the recipe, the
// texture or its size changes, kept otherwise, and always what a fresh
// trace of the state at that size gives.
TEST(TraceCache, TheDetailFollowsItsFrameAndSize) {
  PaletteTable palette{};
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry{uint8_t(i % 64), uint8_t(i / 4), uint8_t(63 - i % 64)};
  struct Step {
    const char* what;
    std::function<void(State&, int&)> change;  // the state, the display's width (height: 3/4 of it)
    bool shown, traced;
  };
  const Step steps[] = {
      {"the program view: none", [](State&, int&) {}, false, false},
      {"the exact view", [](State& s, int&) { s.view = View::Exact; }, true, true},
      {"nothing changed", [](State&, int&) {}, true, false},
      {"the help and the display", [](State& s, int&) { s.help = true; s.osd = false; }, true, false},
      {"a wider display", [](State&, int& width) { width = 1000; }, true, true},
      {"the next frame", [](State& s, int&) { s.frame += 1; }, true, true},
      {"the split: its right half", [](State& s, int&) { s.view = View::Split; }, true, true},
      {"another program", [](State& s, int&) { s.recipe = render::kPrograms[1].recipe; }, true, true},
      {"the ray grid: the picture's size", [](State& s, int&) { s.grid = true; }, false, false},
      {"no grid again: kept", [](State& s, int&) { s.grid = false; }, true, false},
      {"the picture's size", [](State& s, int&) { s.exactSize = {}; }, false, false},
      {"a given size", [](State& s, int&) { s.exactSize = {ExactSize::Kind::Given, 333, 200}; }, true, true},
  };
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  TraceCache cache;
  State state;
  state.frame = 4321;
  state.exactSize = {ExactSize::Kind::Display};
  int width = 640;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(state, width);
    EXPECT_EQ(cache.BringDetail(state, width, width * 3 / 4, SegBuffer{texture.data()}, palette), step.traced);
    ASSERT_EQ(cache.Detail().has_value(), step.shown);
    if (!step.shown) continue;
    const std::optional<DetailPlace> place = DetailFor(state, width, width * 3 / 4);
    ASSERT_TRUE(place);
    EXPECT_EQ(*cache.Detail(), *place);
    std::vector<uint8_t> fresh;
    TraceDetail(TimeOfFrame(state.frame), render::TracerFor(state.recipe), SegBuffer{texture.data()},
                palette, place->width, place->height, &fresh);
    EXPECT_TRUE(*cache.DetailRgb() == fresh);
  }
}

}  // namespace
}  // namespace explore
