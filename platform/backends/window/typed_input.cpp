#include "platform/backends/window/typed_input.h"

#include <string_view>

#include "draw/font.h"

namespace platform {

namespace keys = input::keys;

uint8_t WindowModifiers(Uint16 mod) {
  uint8_t modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= input::kShift;
  if (mod & KMOD_CTRL) modifiers |= input::kCtrl;
  if (mod & KMOD_ALT) modifiers |= input::kAlt;
  return modifiers;
}

bool HoldsAltGr(Uint16 mod) { return (mod & (KMOD_RALT | KMOD_MODE)) != 0; }

input::KeyCode NamedWindowKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_TAB: return keys::kTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::kEnter;
    case SDLK_ESCAPE: return keys::kEscape;
    case SDLK_LEFT: return keys::kLeft;
    case SDLK_RIGHT: return keys::kRight;
    case SDLK_UP: return keys::kUp;
    case SDLK_DOWN: return keys::kDown;
    case SDLK_HOME: return keys::kHome;
    case SDLK_END: return keys::kEnd;
    case SDLK_PAGEUP: return keys::kPageUp;
    case SDLK_PAGEDOWN: return keys::kPageDown;
    case SDLK_INSERT: return keys::kInsert;
    case SDLK_DELETE: return keys::kDelete;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return keys::kF1 + input::KeyCode(key - SDLK_F1);
  return 0;
}

void AppendTypedText(const char* text, Uint16 mod, std::vector<input::Event>* events) {
  const uint8_t modifiers = HoldsAltGr(mod) ? 0 : uint8_t(WindowModifiers(mod) & ~input::kShift);
  draw::ForEachCharacter(text, [&](char32_t c) {
    if (c < 0x20 || c == 0x7F || c == U'\uFFFD') return;  // no character typed
    events->push_back(input::KeyEvent(input::KeyCode(c), modifiers));
  });
}

}  // namespace platform
