// The window's keys and pointer as typed input events (input/events.h):
// the characters SDL's text input types, and the named keys of key presses.
#pragma once

#include <SDL.h>

#include <vector>

#include "input/events.h"

namespace platform {

// The modifiers held in SDL's `mod` bits.
uint8_t WindowModifiers(Uint16 mod);

// The named key (arrows, Home, F1, Backspace, Enter, …) of a key press, or 0
// for a key that types a character (or none).
input::KeyCode NamedWindowKey(SDL_Keycode key);

// One Key event for each character of the UTF-8 `text` SDL's text input
// typed. Shift is in the character, so it is left out of `modifiers`.
void AppendTypedText(const char* text, uint8_t modifiers, std::vector<input::Event>* events);

}  // namespace platform
