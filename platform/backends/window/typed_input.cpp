/*
 * Turns SDL's events into the program's input events. Handle queues what one SDL event means and
 * returns true only for a changed size or an uncovered window; TakeInto hands the queue over.
 * Characters come from SDL's text input, named keys and Ctrl combinations from the key press, so
 * that a keystroke is not queued by both. The pointer's last picture pixel is kept between events,
 * to drop repeated moves, report leaving once and place wheel turns.
 */
#include "platform/backends/window/typed_input.h"

#include <string_view>

#include "draw/font.h"
#include "platform/backends/window/key_press.h"

namespace platform {

namespace keys = input::keys;

// Each mask covers the left and the right key; locks and GUI keys are left out.
uint8_t WindowModifiers(Uint16 mod) {
  uint8_t modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= input::kShift;
  if (mod & KMOD_CTRL) modifiers |= input::kCtrl;
  if (mod & KMOD_ALT) modifiers |= input::kAlt;
  return modifiers;
}

// Windows reports AltGr as Ctrl with right Alt, so without this test its characters would pass for
// Ctrl combinations. A plain right Alt counts as AltGr too.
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
  // The function keys' codes are consecutive: F5 gives kF1 + 4. The 0 below means a key without a
  // name here.
  if (key >= SDLK_F1 && key <= SDLK_F12) return keys::kF1 + input::KeyCode(key - SDLK_F1);
  return 0;
}

void AppendTypedText(const char* text, Uint16 mod, std::vector<input::Event>* events) {
  // The character already shows Shift (Shift+A arrives as "A"), so only Ctrl and Alt are passed
  // on, and neither when AltGr produced it.
  const uint8_t modifiers = HoldsAltGr(mod) ? 0 : uint8_t(WindowModifiers(mod) & ~input::kShift);
  draw::ForEachCharacter(text, [&](char32_t c) {
    if (c < 0x20 || c == 0x7F || c == U'\uFFFD') return;  // no character typed
    events->push_back(input::KeyEvent(input::KeyCode(c), modifiers));
  });
}

// Handle adds the button, wheel and modifiers through events_.back(), so it must do so before
// anything else is pushed.
void TypedEvents::Push(input::Event::Type type, int x, int y) {
  input::Event event;
  event.type = type;
  event.x = x;
  event.y = y;
  events_.push_back(event);
}

// Appends in order of arrival and keeps what the caller's vector already holds.
void TypedEvents::TakeInto(std::vector<input::Event>* events) {
  events->insert(events->end(), events_.begin(), events_.end());
  events_.clear();
}

bool TypedEvents::Handle(const SDL_Event& event, const ShownScene& scene, SDL_Window* window,
                         SDL_Renderer* renderer) {
  switch (event.type) {
    case SDL_QUIT:
      Push(input::Event::Type::Close);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Push(input::Event::Type::Close);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int width = 0, height = 0;
          // In output pixels, the unit in which Draw composes, not screen coordinates.
          SDL_GetRendererOutputSize(renderer, &width, &height);
          Push(input::Event::Type::Resize, width, height);
          return true;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          return true;
        case SDL_WINDOWEVENT_LEAVE:
          // Clearing the flag makes the next move inside the picture count as an entry.
          if (pointerInside_) Push(input::Event::Type::PointerLeave);
          pointerInside_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const KeyPress kind = KindOfKeyPress(key);
      // Not queued as typed input; Ctrl+C would otherwise go on as "c" with Ctrl.
      if (kind == KeyPress::Break || kind == KeyPress::FullscreenToggle) break;
      input::Event typed;
      typed.modifiers = WindowModifiers(key.mod);
      typed.key = NamedWindowKey(key.sym);
      // Text input types no character while Ctrl is held (unless with
      // AltGr, which types one): the key's own.
      if (typed.key == 0 && (key.mod & KMOD_CTRL) && !HoldsAltGr(key.mod) && key.sym >= 0x20 && key.sym < 0x7F) {
        // The keycode is the unshifted one: Ctrl+Shift+A is queued as "a" with Ctrl alone.
        typed.key = input::KeyCode(key.sym);
        typed.modifiers &= uint8_t(~input::kShift);
      }
      // Still 0 for a plain character key, which SDL_TEXTINPUT reports, and for a modifier or lock
      // alone.
      if (typed.key != 0) events_.push_back(typed);
      break;
    }
    case SDL_TEXTINPUT:
      // The counterpart of the Ctrl test under SDL_KEYDOWN. The text event carries no modifiers,
      // so the current state is asked for.
      if (!(SDL_GetModState() & KMOD_CTRL) || HoldsAltGr(SDL_GetModState())) {
        AppendTypedText(event.text.text, SDL_GetModState(), &events_);
      }
      break;
    case SDL_MOUSEMOTION: {
      int px = 0, py = 0;
      if (scene.PicturePoint(window, renderer, event.motion.x, event.motion.y, &px, &py)) {
        // Several window points can fall on one picture pixel; only a new pixel, or coming back
        // in, is queued.
        if (!pointerInside_ || px != pointerX_ || py != pointerY_) {
          Push(input::Event::Type::PointerMove, px, py);
        }
        pointerInside_ = true;
        pointerX_ = px;
        pointerY_ = py;
      } else if (pointerInside_) {
        Push(input::Event::Type::PointerLeave);
        pointerInside_ = false;
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      int px = 0, py = 0;
      const int button = event.button.button == SDL_BUTTON_LEFT     ? 1
                         : event.button.button == SDL_BUTTON_MIDDLE ? 2
                         : event.button.button == SDL_BUTTON_RIGHT  ? 3
                                                                    : 0;
      // Other buttons, and presses on the bars around the picture, are ignored.
      if (button == 0 || !scene.PicturePoint(window, renderer, event.button.x, event.button.y, &px, &py)) break;
      Push(input::Event::Type::Click, px, py);
      events_.back().button = button;
      events_.back().modifiers = WindowModifiers(SDL_GetModState());
      break;
    }
    case SDL_MOUSEWHEEL: {
      int steps = event.wheel.y;
      // A flipped wheel reports the opposite sign, so negating it gives both kinds the same
      // direction.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps == 0) break;
      // Anywhere in the window; at the picture pixel nearest the pointer.
      int x = 0, y = 0, px = 0, py = 0;
      SDL_GetMouseState(&x, &y);
      if (!scene.PicturePoint(window, renderer, x, y, &px, &py)) {
        // Off the picture, the last pixel serves while the pointer still counts as inside, else
        // the middle: (160, 100) for a 320 × 200 scene.
        px = pointerInside_ ? pointerX_ : scene.Width() / 2;
        py = pointerInside_ ? pointerY_ : scene.Height() / 2;
      }
      Push(input::Event::Type::Wheel, px, py);
      events_.back().wheel = steps;
      events_.back().modifiers = WindowModifiers(SDL_GetModState());
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace platform
