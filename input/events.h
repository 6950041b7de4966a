// What the user does to a display, as typed events: a key with its code and
// modifiers, the pointer over the picture, its buttons and wheel, a new size,
// a request to close. Plain data: the platform's backends make them and the
// explorer's key table reads them; what they mean is the reader's.
#pragma once

#include <cstdint>

namespace input {

// A key: the Unicode character it typed where it typed one (' ', 'a', 'A',
// '{', '?': the character, so Shift is already in it), else one of the named
// codes below, which lie beyond Unicode (Backspace, Tab, Enter and Escape
// keep their control characters).
using KeyCode = uint32_t;

namespace keys {
inline constexpr KeyCode kBackspace = 0x08;
inline constexpr KeyCode kTab = 0x09;
inline constexpr KeyCode kEnter = 0x0D;
inline constexpr KeyCode kEscape = 0x1B;
inline constexpr KeyCode kNamed = 0x110000;  // the first code that is no character
inline constexpr KeyCode kLeft = kNamed + 0;
inline constexpr KeyCode kRight = kNamed + 1;
inline constexpr KeyCode kUp = kNamed + 2;
inline constexpr KeyCode kDown = kNamed + 3;
inline constexpr KeyCode kHome = kNamed + 4;
inline constexpr KeyCode kEnd = kNamed + 5;
inline constexpr KeyCode kPageUp = kNamed + 6;
inline constexpr KeyCode kPageDown = kNamed + 7;
inline constexpr KeyCode kInsert = kNamed + 8;
inline constexpr KeyCode kDelete = kNamed + 9;
inline constexpr KeyCode kF1 = kNamed + 16;  // F1 … F12 are kF1 + 0 … kF1 + 11
}  // namespace keys

// Modifier bits held with a key, a click or a wheel step. A key that typed
// a character carries Ctrl and Alt only: its Shift is in the character.
enum Modifier : uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

struct Event {
  enum class Type : uint8_t {
    Key,           // key, modifiers
    PointerMove,   // x, y: the picture pixel under the pointer
    PointerLeave,  // the pointer left the picture
    Click,         // x, y, button (1 left, 2 middle, 3 right), modifiers
    Wheel,         // x, y, wheel, modifiers
    Resize,        // x, y: the display's new size in its own pixels (a terminal's: columns, rows)
    Close,         // the user asked the display itself to close
  };
  Type type = Type::Key;
  KeyCode key = 0;
  uint8_t modifiers = 0;
  int x = 0, y = 0;  // pointer events: picture coordinates (0 ≤ x < width, 0 ≤ y < height)
  int button = 0;
  int wheel = 0;     // steps, positive away from the user (the wheel rolled up)
};

// The event of key `key` typed with `modifiers`.
inline Event KeyEvent(KeyCode key, uint8_t modifiers = 0) {
  Event event;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}

}  // namespace input
