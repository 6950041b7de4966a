// The window's keys and pointer as typed input events (input/events.h),
// for a program that reads typed input (BackendOptions::typedInput): a
// character as SDL's text input types it, a named key (arrows, Home, F1,
// Backspace, …) from its press, repeats included; the pointer over the
// picture as the picture's own pixels, its clicks and wheel; new sizes;
// closes. The keyboard break and the fullscreen toggle are none.
#pragma once

#include <SDL.h>

#include <vector>

#include "input/events.h"
#include "platform/backends/window/shown_scene.h"

namespace platform {

class TypedEvents {
 public:
  // Adds the events `event` makes, the pointer's placed on `scene` as last
  // drawn in `window` through `renderer`; true when the scene must be drawn
  // again (the window was resized or uncovered).
  bool Handle(const SDL_Event& event, const ShownScene& scene, SDL_Window* window, SDL_Renderer* renderer);
  // Appends every event not yet taken, and forgets them.
  void TakeInto(std::vector<input::Event>* events);
  void Clear() { events_.clear(); }
  bool Empty() const { return events_.empty(); }

 private:
  void Push(input::Event::Type type, int x = 0, int y = 0);

  std::vector<input::Event> events_;  // not yet taken
  bool pointerInside_ = false;        // the pointer was last seen over the picture
  int pointerX_ = -1, pointerY_ = -1;  // … at this picture pixel
};

// The modifiers held in SDL's `mod` bits.
uint8_t WindowModifiers(Uint16 mod);

// True when `mod` holds AltGr (the right Alt, X's level-3 shift, or
// Windows' Ctrl+right Alt): what a key types then is its character, which
// carries no Ctrl or Alt of its own.
bool HoldsAltGr(Uint16 mod);

// The named key (arrows, Home, F1, Backspace, Enter, …) of a key press, or 0
// for a key that types a character (or none).
input::KeyCode NamedWindowKey(SDL_Keycode key);

// One Key event for each character of the UTF-8 `text` SDL's text input
// typed with `mod` held. Shift is in the character, and so is AltGr with
// the Ctrl and Alt it is made of: they are left out of its modifiers.
void AppendTypedText(const char* text, Uint16 mod, std::vector<input::Event>* events);

}  // namespace platform
