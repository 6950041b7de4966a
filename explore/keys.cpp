/*
 * Turns input events into actions, and writes the help and the manual's key list, all from one
 * constant table of bindings. An event becomes a key code (wheel and click have codes of their
 * own), the explorer's state decides which group of rows is searched first, and the row found
 * supplies the action's verb and numbers. The help and manual text walk the same rows in table
 * order, so moving a row moves its line in both. Nothing here keeps state between calls;
 * compile-time checks tie the table to the list of views and the count of programs.
 */
#include "explore/keys.h"

#include <algorithm>
#include <iterator>

#include "explore/programs.h"

namespace explore {
namespace {

namespace k = input::keys;

// The help texts of the Seek rows spell these out as 350 and 4200 frames, so a change here needs
// those words changed too.
constexpr int64_t kFiveSeconds = 5 * 70;  // frames at the programs' 70 a second
constexpr int64_t kMinute = 60 * 70;

// The key of `view`, from its row.
constexpr Binding ViewKey(View view) {
  // The view's number travels in `amount`, which is also what EveryViewKeyed compares to recognise
  // the row.
  const ViewRow& row = Row(view);
  return {row.keys, {row.key}, 0, Verb::View, int64_t(view), 0, 0, When::Always, row.keyHelp};
}

// The keys 1 to kProgramCount choose the programs; the help's words for them
// (and for the all view) count them.
static_assert(kProgramCount == 5, "say the programs' count in the help: \"1 to 5\", \"tunnel1 to tunnel5\", \"all five\"");

// mpv's default bindings wherever mpv has the action.
constexpr Binding kBindings[] = {
    {"Space, p", {' ', 'p'}, 0, Verb::Pause, 0, 0, 0, When::Always, "pause or play"},
    {".", {'.'}, 0, Verb::StepForward, 0, 0, 0, When::Always, "one frame forward (pauses)"},
    {",", {','}, 0, Verb::StepBack, 0, 0, 0, When::Always, "one frame back (pauses)"},
    {"[", {'['}, 0, Verb::Slower, 0, 0, 0, When::Always, "1.1× slower"},
    {"]", {']'}, 0, Verb::Faster, 0, 0, 0, When::Always, "1.1× faster"},
    {"{", {'{'}, 0, Verb::HalfSpeed, 0, 0, 0, When::Always, "half the speed"},
    {"}", {'}'}, 0, Verb::DoubleSpeed, 0, 0, 0, When::Always, "double the speed"},
    {"Backspace", {k::kBackspace}, 0, Verb::NormalSpeed, 0, 0, 0, When::Always, "speed 1 (70 frames a second)"},
    {"Left", {k::kLeft}, 0, Verb::Seek, -kFiveSeconds, 0, 0, When::Always, "five seconds back (350 frames)"},
    {"Right", {k::kRight}, 0, Verb::Seek, kFiveSeconds, 0, 0, When::Always, "five seconds forward"},
    {"Down", {k::kDown}, 0, Verb::Seek, -kMinute, 0, 0, When::Always, "a minute back (4200 frames)"},
    {"Up", {k::kUp}, 0, Verb::Seek, kMinute, 0, 0, When::Always, "a minute forward"},
    {"Home", {k::kHome}, 0, Verb::FirstFrame, 0, 0, 0, When::Always, "frame 1"},
    {"1 to 5", {'1'}, KeyCode('0' + kProgramCount), Verb::Program, 1, 0, 0, When::Always, "tunnel1 to tunnel5, at the same frame"},
    {"G", {'G'}, 0, Verb::Ingredient, 0, 0, 0, When::Always, "the other grid: coarse (8×8 blocks) or fine (4×4)"},
    {"R", {'R'}, 0, Verb::Ingredient, 1, 0, 0, When::Always, "the other rays: as cast or normalised"},
    {"C", {'C'}, 0, Verb::Ingredient, 2, 0, 0, When::Always, "the other camera: angles that grow or swing"},
    {"F", {'F'}, 0, Verb::Ingredient, 3, 0, 0, When::Always,
     "the next fill, in the order of --recipe's FILL words"},
    ViewKey(View::Exact),
    {"X", {'X'}, 0, Verb::ExactSize, 0, 0, 0, When::Always,
     "the exact trace at the display's resolution, or at 320 × 200"},
    ViewKey(View::Heat),
    ViewKey(View::Split),
    ViewKey(View::All),
    {"g", {'g'}, 0, Verb::Grid, 0, 0, 0, When::Always, "the ray grid: where the program casts its rays"},
    {"b", {'b'}, 0, Verb::Blocks, 0, 0, 0, When::Always, "the edges of the blocks it fills"},
    {"o", {'o'}, 0, Verb::Osd, 0, 0, 0, When::Always, "the on-screen display"},
    {"?, F1", {'?', k::kF1}, 0, Verb::Help, 0, 0, 0, When::Always, "this help"},
    {"PageDown", {k::kPageDown}, 0, Verb::HelpPage, 1, 0, 0, When::Helping,
     "with the help: its next page, when it has pages", true},
    {"PageUp", {k::kPageUp}, 0, Verb::HelpPage, -1, 0, 0, When::Helping, "with the help: its page before",
     true},
    {"i", {'i'}, 0, Verb::Inspector, 0, 0, 0, When::Always, "the inspector: the arrows move its pixel"},
    {"Left", {k::kLeft}, 0, Verb::MoveProbe, 0, -1, 0, When::Inspecting, "with the inspector: its pixel left"},
    {"Right", {k::kRight}, 0, Verb::MoveProbe, 0, 1, 0, When::Inspecting, "with the inspector: its pixel right"},
    {"Up", {k::kUp}, 0, Verb::MoveProbe, 0, 0, -1, When::Inspecting, "with the inspector: its pixel up"},
    {"Down", {k::kDown}, 0, Verb::MoveProbe, 0, 0, 1, When::Inspecting, "with the inspector: its pixel down"},
    {"click", {kClick}, 0, Verb::Pin, 0, 0, 0, When::Always, "pin the pixel to inspect (again: unpin)"},
    {"wheel up", {kWheelUp}, 0, Verb::StepForward, 0, 0, 0, When::Always, "one frame forward (pauses)"},
    {"wheel down", {kWheelDown}, 0, Verb::StepBack, 0, 0, 0, When::Always, "one frame back (pauses)"},
    {"s", {'s'}, 0, Verb::Save, 0, 0, 0, When::Always, "save what is shown as tunnelP-N.png (all: all-N.png)"},
    {"q, Esc", {'q', k::kEscape}, 0, Verb::Quit, 0, 0, 0, When::Always, "quit", true},
};

// Every view with a key has its binding, once: a view added to the views is
// given its place in the help here.
constexpr bool EveryViewKeyed() {
  // Counts the View rows that carry each view's number: exactly one is wanted if the view has a
  // key, and none if its key is 0. A second row for the same view fails as surely as a missing
  // one.
  for (const ViewRow& row : kViews) {
    int bound = 0;
    for (const Binding& b : kBindings) bound += b.verb == Verb::View && b.amount == int64_t(row.view);
    if (bound != (row.key ? 1 : 0)) return false;
  }
  return true;
}
static_assert(EveryViewKeyed(), "a view's key is missing from the key table, or is there twice");

// A row with `through` set matches a closed range and ignores codes[1]: '1' to '5' for the
// programs. In the other rows an unused codes[1] is 0, so code 0 has to be refused or it would
// match every row with a single key.
bool Triggers(const Binding& b, KeyCode code) {
  if (b.through) return code >= b.codes[0] && code <= b.through;
  return code != 0 && (code == b.codes[0] || code == b.codes[1]);
}

Action ActionOf(const Binding& b, KeyCode code) {
  Action action{b.verb, b.amount, b.dx, b.dy};
  // For the programs' row, '3' gives 1 + ('3' - '1') = 3.
  if (b.through) action.amount += code - b.codes[0];
  return action;
}

// The binding for `code` in `state`: an Inspecting row first while
// inspecting, then a Helping row while the help is shown.
const Binding* Find(KeyCode code, const State& state) {
  // The first row in table order wins, so a code repeated under the same `when` would never reach
  // its later row.
  const auto find = [&](When when) -> const Binding* {
    for (const Binding& b : kBindings) {
      if (b.when == when && Triggers(b, code)) return &b;
    }
    return nullptr;
  };
  // Left with the inspector on finds MoveProbe with dx -1; with it off, the Always row seeks 350
  // frames back. A key without a row for the current state, such as Space while inspecting, falls
  // through to the Always rows, and PageDown with the help hidden finds nothing.
  const Binding* b = state.inspector ? find(When::Inspecting) : nullptr;
  if (!b && state.help) b = find(When::Helping);
  return b ? b : find(When::Always);
}

// Always holds a value, Unknown when no row matches; the click case of ActionFor relies on this
// when it writes through the result.
std::optional<Action> ActionForCode(KeyCode code, const State& state) {
  const Binding* b = Find(code, state);
  return b ? ActionOf(*b, code) : Action{Verb::Unknown};
}

// Columns of text count characters, not bytes: "×" is one.
size_t Characters(const std::string& text) {
  // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the others
  // counts characters: "×" is C3 97, and only C3 counts.
  return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Roff text: hyphens as minus signs where they are code, the multiplication
// sign by name, a backslash escaped.
std::string Roff(const std::string& text) {
  // Each input character is translated once into a separate string, so the backslashes added here
  // are not escaped again.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "×") == 0) {
      out += "\\(mu";
      // "×" takes two bytes in UTF-8; this steps over the second, which would otherwise be copied
      // out as a stray byte.
      ++i;
    } else if (text[i] == '\\') {
      out += "\\e";
    } else if (text[i] == '-') {
      out += "\\-";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Binding> Bindings() { return kBindings; }

std::optional<Action> ActionFor(const input::Event& event, const State& state) {
  using Type = input::Event::Type;
  switch (event.type) {
    case Type::Key:
      // Shift is not tested: 'g' and 'G' are told apart by their codes.
      if (event.modifiers & (input::kCtrl | input::kAlt)) return Action{Verb::Unknown};
      return ActionForCode(event.key, state);
    case Type::PointerMove: return Action{Verb::Point, 0, event.x, event.y};
    case Type::PointerLeave: return Action{Verb::Leave};
    case Type::Click: {
      if (event.button != 1) return std::nullopt;
      std::optional<Action> action = ActionForCode(kClick, state);
      // The pointer's position replaces the row's dx and dy, which are 0 for the click.
      action->x = event.x;
      action->y = event.y;
      return action;
    }
    case Type::Wheel:
      if (event.wheel == 0) return std::nullopt;
      // Only the sign counts: one event is one step, however large its wheel value.
      return ActionForCode(event.wheel > 0 ? kWheelUp : kWheelDown, state);
    case Type::Resize: return std::nullopt;
    case Type::Close: return Action{Verb::Quit};
  }
  return std::nullopt;
}

// One row without nativeOnly settles it as false. A verb with no row at all, such as Point, is
// false too, which is why `bound` is kept.
bool NativeOnly(Verb verb) {
  bool bound = false;
  for (const Binding& b : kBindings) {
    if (b.verb != verb) continue;
    if (!b.nativeOnly) return false;
    bound = true;
  }
  return bound;
}

std::vector<std::string> HelpLines(Keyboard keyboard) {
  const auto listed = [keyboard](const Binding& b) { return keyboard == Keyboard::Native || !b.nativeOnly; };
  // Measured over the listed rows only, so a wide key name left out of the page doesn't widen its
  // column.
  size_t width = 0;
  for (const Binding& b : kBindings) {
    if (listed(b)) width = std::max(width, Characters(b.keys));
  }
  std::vector<std::string> lines;
  for (const Binding& b : kBindings) {
    if (!listed(b)) continue;
    std::string line = b.keys;
    // Pads to two spaces past the widest keys: with a widest of 10 characters, "G" is followed by
    // 11 spaces. The unsigned subtraction can't wrap, because `width` covers these same rows.
    line.append(width + 2 - Characters(b.keys), ' ');
    lines.push_back(line + b.help);
  }
  return lines;
}

std::string HelpMore() {
  std::string more;
  for (const Binding& b : kBindings) {
    if (b.verb != Verb::HelpPage) continue;
    if (!more.empty()) more += ", ";
    more += std::string(b.keys) + (b.amount > 0 ? ": more" : ": back");
  }
  return more;
}

// Takes every row, nativeOnly ones included. In each paragraph .TP makes the next line, the keys
// in bold, the tag of the text after it. The help text starts a roff line, so it must not begin
// with a dot or an apostrophe, which roff would read as a request.
std::string ManualKeys() {
  std::string roff;
  for (const Binding& b : kBindings) {
    roff += ".TP\n.B " + Roff(b.keys) + "\n" + Roff(b.help) + "\n";
  }
  return roff;
}

}  // namespace explore
