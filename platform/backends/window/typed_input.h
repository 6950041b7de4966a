// The window's keys and pointer as typed input events (input/events.h):
// the characters SDL's text input types, and the named keys of key presses.
#pragma once

#include <SDL.h>

#include <vector>

#include "input/events.h"

namespace platform {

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
