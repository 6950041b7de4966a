// What a key pressed in the window is, in a flight and in typed input
// alike: the keyboard break (Ctrl+C or Ctrl+Break), the fullscreen toggle
// (Alt+Enter, Cmd+Enter on macOS), a modifier or a lock alone (which puts no
// key in a PC's keyboard buffer), or a key.
#pragma once

#include <SDL.h>

namespace platform {

enum class KeyPress { Key, ModifierOrLock, Break, FullscreenToggle };

KeyPress KindOfKeyPress(const SDL_Keysym& key);

}  // namespace platform
