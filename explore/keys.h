// The explorer's one key table: every key (and the pointer's wheel and
// click) with its action and its help line. The key handling, the help over
// the picture, --help and the manual page are all made from it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "explore/actions.h"
#include "input/events.h"

namespace explore {

using input::KeyCode;

// The pointer's inputs, named in the table beside the keys: codes past the
// named keys', which no key delivers.
inline constexpr KeyCode kWheelUp = input::keys::kNamed + 0x100;
inline constexpr KeyCode kWheelDown = input::keys::kNamed + 0x101;
inline constexpr KeyCode kClick = input::keys::kNamed + 0x102;

// Which state a binding holds in.
enum class When : uint8_t {
  Always,
  Inspecting,  // only while the inspector is on, and then before the Always rows
  Helping,     // only while the help is shown, and then before the Always rows
};

struct Binding {
  const char* keys;    // the keys as the help names them: "Space, p"
  KeyCode codes[2];    // the codes that trigger it; 0: none
  KeyCode through;     // not 0: codes[0] … through, the k-th giving amount + k
  Verb verb;
  int64_t amount;      // frames for Seek, the program for Program
  int dx, dy;          // pixels for MoveProbe
  When when;
  const char* help;    // what it does, one line
  // True for what only a program of its own does: the page has no quitting
  // (its tab is closed) and no help pages (the browser scrolls its help).
  bool nativeOnly = false;
};

// The table, in the order the help lists it.
std::span<const Binding> Bindings();

// The action for an input event in `state`, or none for an event that asks
// nothing (a resize, a key released into nothing). A key with no binding is
// Unknown; a key held with Ctrl or Alt has none, so it is Unknown too.
std::optional<Action> ActionFor(const input::Event& event, const State& state);

// Where the keys are pressed: in tunnel-explore, or in the page, which
// leaves out the nativeOnly rows.
enum class Keyboard : uint8_t { Native, Page };

// True for a verb that only nativeOnly rows have: the page leaves it out.
bool NativeOnly(Verb verb);

// The help, one line a binding the keyboard has: its keys in a column as
// wide as the widest, then its help.
std::vector<std::string> HelpLines(Keyboard keyboard = Keyboard::Native);

// What turns the help's pages, from the table, said on each page when the
// display needs pages: "PageDown: more, PageUp: back".
std::string HelpMore();

// The manual page's KEYS section body, in roff: a tagged paragraph a binding.
std::string ManualKeys();

}  // namespace explore
