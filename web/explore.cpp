// The page's explorer: the explorer's room (explore/) behind the module's
// exports, for the page's Explore mode. The page delivers the user's input
// as the explorer's typed events, tells it the time that passed while
// playing, and shows what it composes: the picture (the canvas, equal to
// `tunnel-explore --screenshot` of the same state without overlays), the
// grid and block overlays as a layer of their own, and the on-screen
// display's and the help's text, which the page sets as HTML.
//
// Strings returned stay valid until the next call that returns one.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "draw/display_picture.h"
#include "explore/actions.h"
#include "explore/compose.h"
#include "explore/keys.h"
#include "explore/pace.h"
#include "explore/programs.h"
#include "explore/shown.h"
#include "explore/text.h"
#include "explore/trace_cache.h"
#include "pcx/pcx.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "web/link.h"

namespace {

// The program frame's cost is the mean over the last kTimedFrames frames
// traced of the recipe shown: with a browser's clock, whose steps are as
// coarse as 1 ms, that many frames give the mean to kRenderFloorUs.
constexpr size_t kTimedFrames = 64;
constexpr double kRenderFloorUs = 100;

struct Session {
  std::array<uint8_t, kSegBytes> texture{};
  explore::State state;
  explore::TraceCache traces;
  explore::Readings readings;
  std::array<double, kTimedFrames> renderCosts{};  // µs: the last frames' program traces, of …
  size_t costCount = 0;
  std::optional<render::Recipe> timedRecipe;  // … this recipe
  explore::Picture bare, shown;        // the picture without overlays, and with them (saved)
  explore::Picture displayed;          // … and as a display shows it: marked, with the heat map's legend
  std::vector<uint8_t> canvas, layer;  // RGBA: the bare picture; the overlays alone, clear elsewhere
  std::vector<uint8_t> saved;          // RGBA: the picture as shown
  std::vector<uint8_t> sharpRgb, sharp;  // the picture with the exact trace at the canvas's pixels: RGB, RGBA
  explore::Pace pace;                  // the frame while playing
  // The GIF being saved: the state at its start, and a frame's colour
  // indices and colours (red, green, blue).
  explore::State gifState;
  std::vector<uint8_t> gifIndices, gifColours;
  std::string text;
};

Session& session() {
  static Session* s = [] {  // lives as long as the module
    Session* made = new Session;
    made->readings.renderFloorUs = kRenderFloorUs;
    return made;
  }();
  return *s;
}

const char* Text(std::string text) {
  session().text = std::move(text);
  return session().text.c_str();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Brings the traces to the state, timing the program's frame when it is
// traced again; until kTimedFrames of this recipe are timed, the frame is
// traced again as often as it takes (a few milliseconds, once a recipe).
void Trace(const explore::State& state) {
  Session& s = session();
  const SegBuffer texture{s.texture.data()};
  if (!s.timedRecipe || *s.timedRecipe != state.recipe) {
    s.timedRecipe = state.recipe;
    s.costCount = 0;
  }
  const auto timed = [&] {
    const auto start = std::chrono::steady_clock::now();
    if (!s.traces.BringProgram(state, texture)) return false;
    s.renderCosts[s.costCount++ % s.renderCosts.size()] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return true;
  };
  if (timed()) {
    while (s.costCount < kTimedFrames) {
      s.traces.Forget();
      timed();
    }
    double sum = 0;
    for (const double us : s.renderCosts) sum += us;
    s.readings.renderUs = sum / double(kTimedFrames);
  }
  s.traces.BringExact(state, texture, pcx::Palette);
  s.readings.figures = s.traces.Figures();
  s.readings.facesWall = s.traces.FacesWall();
}

// The picture for `state` as shown (overlays and all) into s.shown, and
// without its overlays into s.bare.
void Compose(const explore::State& state) {
  Session& s = session();
  Trace(state);
  explore::ComposeShown(state, s.traces, pcx::Palette, &s.shown);
  explore::State bare = state;
  bare.grid = bare.blocks = false;
  explore::ComposeShown(bare, s.traces, pcx::Palette, &s.bare);
}

void ToRgba(const std::vector<uint8_t>& rgb, std::vector<uint8_t>* rgba) {
  rgba->resize(rgb.size() / 3 * 4);
  for (size_t p = 0, q = 0; p < rgb.size(); p += 3, q += 4) {
    (*rgba)[q] = rgb[p];
    (*rgba)[q + 1] = rgb[p + 1];
    (*rgba)[q + 2] = rgb[p + 2];
    (*rgba)[q + 3] = 255;
  }
}

}  // namespace

extern "C" {

// Loads texmap.pcx from the module's current folder as the explorer's
// texture: 0 when loaded, 1 when there is none (the tunnel is black), 2 when
// it cannot be loaded (the texture is then black too; the reason is in
// tunnel_explore_failure()).
int tunnel_explore_open() {
  Session& s = session();
  s.texture.fill(0);
  pcx::Palette = {};
  std::string reason;
  int result = 0;
  if (std::FILE* file = std::fopen("texmap.pcx", "rb")) {
    std::fclose(file);
    if (auto failure = pcx::LoadPcx("texmap.pcx", SegBuffer{s.texture.data()})) {
      s.texture.fill(0);
      pcx::Palette = {};
      reason = failure->reason.empty() ? "it is not a texture the programs can load" : failure->reason;
      result = 2;
    }
  } else {
    result = 1;
  }
  render::BuildShades(pcx::Palette);
  s.traces.Forget();
  Text(reason);
  return result;
}

const char* tunnel_explore_failure() { return session().text.c_str(); }

// Resets the state to the explorer's start and applies a link's fragment
// (web/link.h); returns what was wrong with it, a sentence a line, empty
// when all was well.
const char* tunnel_explore_apply_link(const char* fragment) {
  Session& s = session();
  web::LinkReading reading = web::ReadLink(fragment);
  s.state = reading.state;
  s.pace.Restart();
  return Text(reading.said);
}

// The state as a link's fragment.
const char* tunnel_explore_link() { return Text(web::LinkOf(session().state)); }

// The state for the page's controls, as JSON ("viewSuffix": what the names
// of the files saved end with before their extension for the view).
const char* tunnel_explore_state() {
  const explore::State& s = session().state;
  auto flag = [](bool on) { return on ? "true" : "false"; };
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.17g", s.speed);
  // "program": 1 to 5, or null for a recipe that is none of the five's.
  const int program = explore::ProgramNumber(s.recipe);
  return Text(std::string("{\"program\":") + (program ? std::to_string(program) : "null") +
              ",\"recipe\":\"" + render::FormatRecipe(s.recipe) + "\"" +
              ",\"frame\":" + std::to_string(s.frame) + ",\"speed\":" + speed +
              ",\"paused\":" + flag(s.paused) + ",\"view\":\"" + explore::ViewName(s.view) +
              "\",\"viewSuffix\":\"" + explore::ViewSuffix(s.view) + "\",\"grid\":" + flag(s.grid) +
              ",\"blocks\":" + flag(s.blocks) +
              ",\"osd\":" + flag(s.osd) + ",\"help\":" + flag(s.help) +
              ",\"inspector\":" + flag(s.inspector) + ",\"heatTiles\":" + flag(s.heatTiles) +
              ",\"width\":" + std::to_string(explore::PictureWidth(s.view)) +
              ",\"height\":" + std::to_string(explore::PictureHeight(s.view)) +
              ",\"last\":" + std::to_string(explore::kLastFrame) + "}");
}

// The recipe's ingredients, a line each: the name, then its words.
const char* tunnel_explore_words() {
  std::string text;
  for (const render::Ingredient ingredient : render::kIngredients) {
    text += render::IngredientName(ingredient);
    for (const std::string_view word : render::IngredientWords(ingredient)) (text += ' ') += word;
    text += '\n';
  }
  return Text(text);
}

// Ingredient `ingredient` (0 … 3, as render::kIngredients) to word `choice`,
// by the same steps its key takes; out-of-range choices change nothing.
void tunnel_explore_choose(int ingredient, int choice) {
  Session& s = session();
  if (ingredient < 0 || ingredient >= int(render::kIngredients.size())) return;
  const render::Ingredient which = render::kIngredients[size_t(ingredient)];
  if (choice < 0 || choice >= int(render::IngredientWords(which).size())) return;
  while (render::ChoiceOf(s.state.recipe, which) != choice) {
    s.state = explore::Apply(s.state, explore::Action{explore::Verb::Ingredient, ingredient});
  }
}

// One input event, as input::Event has it: what the key table makes
// of it is applied. Returns -1 for an event that asks nothing (or asks to
// quit, which a page does not, or to turn the help's page: the page's help
// is its own HTML, which the browser scrolls), 0 when applied, 1 when it
// asks to save what is shown (the page saves), 2 for a key with no action
// (its note is shown).
int tunnel_explore_input(int type, uint32_t key, int modifiers, int x, int y, int button, int wheel) {
  Session& s = session();
  input::Event event;
  event.type = input::Event::Type(type);
  event.key = key;
  event.modifiers = uint8_t(modifiers);
  event.x = x;
  event.y = y;
  event.button = button;
  event.wheel = wheel;
  const std::optional<explore::Action> action = explore::ActionFor(event, s.state);
  if (!action || explore::NativeOnly(action->verb)) return -1;
  if (action->verb == explore::Verb::Save) return 1;
  s.state = explore::Apply(s.state, *action);
  return action->verb == explore::Verb::Unknown ? 2 : 0;
}

// Frame `frame` (the scrubber's), as a seek there.
void tunnel_explore_go_to(double frame) {
  Session& s = session();
  const int64_t to = std::clamp<int64_t>(int64_t(frame), 1, explore::kLastFrame);
  s.state = explore::Apply(s.state, explore::Action{explore::Verb::Seek, to - s.state.frame});
}

// `seconds` have passed: while playing, the frame follows at the programs'
// 70 frames a second times the speed. Returns 1 when the frame moved.
int tunnel_explore_tick(double seconds) {
  Session& s = session();
  return s.pace.Play(&s.state, seconds * explore::kFramesPerSecond) ? 1 : 0;
}

// Composes the state's picture: returns its width (320, 640 split, 976 all;
// its rows tunnel_explore_height()); its pixels, RGBA, at tunnel_explore_canvas(), and the overlays'
// layer (clear but for the grid and block edges as the picture shows them)
// at tunnel_explore_layer(), or null when no overlay is on.
int tunnel_explore_compose() {
  Session& s = session();
  Compose(s.state);
  // The canvas: the bare picture with the legend a display adds; the layer:
  // what the overlays and the inspector's mark change of it.
  explore::AddHeatLegend(s.state, &s.bare);
  s.displayed = s.shown;
  explore::MarkInspected(s.state, &s.displayed);
  explore::AddHeatLegend(s.state, &s.displayed);
  ToRgba(s.bare.rgb, &s.canvas);
  s.layer.clear();
  if (s.displayed.rgb != s.bare.rgb) {
    s.layer.assign(s.canvas.size(), 0);
    for (size_t p = 0, q = 0; p < s.displayed.rgb.size(); p += 3, q += 4) {
      if (!std::equal(&s.displayed.rgb[p], &s.displayed.rgb[p] + 3, &s.bare.rgb[p])) {
        std::copy(&s.displayed.rgb[p], &s.displayed.rgb[p] + 3, &s.layer[q]);
        s.layer[q + 3] = 255;
      }
    }
  }
  return s.bare.width;
}

// After tunnel_explore_compose(): the picture as a canvas of `width` ×
// `height` device pixels shows it, with the exact trace traced at their
// resolution (the exact view, the split's right half: explore::DetailFor),
// RGBA at tunnel_explore_canvas(). Returns 1, or 0 (the canvas left at the
// picture's size) when the state shows no exact trace at its own size.
int tunnel_explore_sharp(int width, int height) {
  Session& s = session();
  s.traces.BringDetail(s.state, width, height, SegBuffer{s.texture.data()}, pcx::Palette);
  const std::optional<explore::DetailPlace>& place = s.traces.Detail();
  s.readings.exactWidth = place ? place->width : 0;
  s.readings.exactHeight = place ? place->height : 0;
  if (!place) return 0;
  s.sharpRgb.resize(size_t(width) * size_t(height) * 3);
  draw::ShowPicture(s.bare.rgb.data(), s.bare.width, s.bare.height, draw::RgbView(s.sharpRgb.data(), width, height),
                    draw::Detail{s.traces.DetailRgb()->data(), place->width, place->height, place->x, place->columns});
  ToRgba(s.sharpRgb, &s.canvas);
  return 1;
}

// The picture at the picture's size: no exact trace at the canvas's.
void tunnel_explore_unsharp() {
  session().readings.exactWidth = session().readings.exactHeight = 0;
}
// The rows of the canvas and its layer, after tunnel_explore_compose(): 200,
// the all view's 460, and with a heat map its legend's below.
int tunnel_explore_height() { return session().bare.height; }

const uint8_t* tunnel_explore_canvas() { return session().canvas.data(); }
const uint8_t* tunnel_explore_layer() { return session().layer.empty() ? nullptr : session().layer.data(); }

// The picture as saved (overlays and all, no mark or legend: what
// tunnel-explore's s saves), RGBA, after tunnel_explore_compose(); its size
// is the state's PictureWidth × PictureHeight.
const uint8_t* tunnel_explore_shown() {
  Session& s = session();
  ToRgba(s.shown.rgb, &s.saved);
  return s.saved.data();
}

// The on-screen display's lines (and the note, and the inspector's line),
// one a line; `framesShown` is the pictures the page showed a second lately.
const char* tunnel_explore_status(double framesShown) {
  Session& s = session();
  s.readings.framesShown = framesShown;
  Trace(s.state);
  return Text(Joined(explore::StatusLines(s.state, s.readings, s.traces.Traces(), &s.traces.All())));
}

// What the on-screen display says of the texture; empty: nothing.
void tunnel_explore_texture_note(const char* note) { session().readings.texture = note; }

// A passing message for the display ("saved …").
void tunnel_explore_note(const char* note) { session().state.note = note; }

const char* tunnel_explore_help() { return Text(Joined(explore::HelpLines(explore::Keyboard::Page))); }

// The name `s` saves what is shown under.
const char* tunnel_explore_save_name() {
  return Text(explore::SaveName(session().state, [](const std::string&) { return false; }));
}

// Begins a GIF of the state as it is now: that state's program, recipe,
// view and overlays make every frame, whatever changes meanwhile.
void tunnel_explore_gif_begin() {
  Session& s = session();
  s.gifState = s.state;
  s.gifState.osd = false;  // the figures are not needed
  s.gifState.probe.reset();
  s.gifState.pinned.reset();
}

// Frame `frame` of the GIF begun, as its state shows it: its colour indices
// at tunnel_explore_gif_indices() and its colours (red, green, blue) at
// tunnel_explore_gif_colours(). Returns the number of colours, 1 to 256, or
// 0 when the picture has more than a GIF frame holds.
int tunnel_explore_gif_frame(double frame) {
  Session& s = session();
  explore::State state = s.gifState;
  state.frame = std::clamp<int64_t>(int64_t(frame), 1, explore::kLastFrame);
  Compose(state);
  const std::vector<uint8_t>& rgb = s.shown.rgb;
  s.gifIndices.resize(rgb.size() / 3);
  s.gifColours.clear();
  // The colours met so far, by an open-addressed table of 1024 slots (a
  // quarter full at most): colour + 1 (0 for an empty slot) and its index.
  std::array<uint32_t, 1024> keys{};
  std::array<uint8_t, 1024> indices{};
  int colours = 0;
  for (size_t p = 0; p < s.gifIndices.size(); ++p) {
    const uint32_t key = (uint32_t(rgb[3 * p]) << 16 | uint32_t(rgb[3 * p + 1]) << 8 | rgb[3 * p + 2]) + 1;
    size_t slot = (key * 2654435761u) >> 22;
    while (keys[slot] != 0 && keys[slot] != key) slot = (slot + 1) % keys.size();
    if (keys[slot] == 0) {
      if (colours == 256) return 0;
      keys[slot] = key;
      indices[slot] = uint8_t(colours++);
      s.gifColours.insert(s.gifColours.end(), {rgb[3 * p], rgb[3 * p + 1], rgb[3 * p + 2]});
    }
    s.gifIndices[p] = indices[slot];
  }
  return colours;
}

const uint8_t* tunnel_explore_gif_indices() { return session().gifIndices.data(); }
const uint8_t* tunnel_explore_gif_colours() { return session().gifColours.data(); }

}  // extern "C"
