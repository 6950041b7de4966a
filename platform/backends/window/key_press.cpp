/*
 * Sorts an SDL key press into one of four kinds: each special kind has its own test, and an
 * ordinary key is what remains.
 */
#include "platform/backends/window/key_press.h"

namespace platform {
namespace {

bool IsModifierOrLock(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

bool IsFullscreenToggle(const SDL_Keysym& key) {
#if defined(__APPLE__)
  constexpr Uint16 kToggleModifier = KMOD_ALT | KMOD_GUI;
#else
  constexpr Uint16 kToggleModifier = KMOD_ALT;
#endif
  // KMOD_ALT covers both Alt keys, so right Alt with Enter toggles too.
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & kToggleModifier);
}

bool IsBreak(const SDL_Keysym& key) {
  // C is matched by keycode, so it follows the keyboard layout; Pause is matched by its place on
  // the keyboard.
  return (key.mod & KMOD_CTRL) && (key.sym == SDLK_c || key.scancode == SDL_SCANCODE_PAUSE);
}

}  // namespace

KeyPress KindOfKeyPress(const SDL_Keysym& key) {
  if (IsBreak(key)) return KeyPress::Break;
  if (IsFullscreenToggle(key)) return KeyPress::FullscreenToggle;
  if (IsModifierOrLock(key.sym)) return KeyPress::ModifierOrLock;
  return KeyPress::Key;
}

}  // namespace platform
