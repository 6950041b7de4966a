// The window backend: the virtual display in a desktop window, through SDL2.
//
// The window is made (hidden) when the backend opens, so that a display that
// cannot show one is known before the flight; it appears in the graphics mode
// and goes away in the text mode. One 320 × 200 streaming texture holds the
// frame, converted through a colour lookup rebuilt when the colour table
// changes, and is drawn at 4:3 into the largest centred rectangle the window
// has room for, nearest-neighbour (SDL_RENDER_SCALE_QUALITY=linear in the
// environment smooths it). A program that waits for retrace gets a renderer
// that presents in step with the display's refresh; the others present as
// soon as a frame is drawn.
//
// Keys: any key press ends a flight but one that is only a modifier or a lock,
// as those put no key in a PC's keyboard buffer; Alt+Enter (Cmd+Enter on
// macOS) toggles fullscreen and is no key either; Ctrl+C (or Ctrl+Break) is
// the keyboard break, raised as SIGINT so that it takes the same way as one
// from the terminal. Keys are noted, never taken away: the one that ended a
// flight is still waiting afterwards. Closing the window is a close request,
// which ends every flight, also one that does not consult the keyboard.
//
// A program that reads typed input (BackendOptions::typedInput) gets, instead
// of a key waiting, every key as an event: a character as SDL's text input
// types it, a named key (arrows, Home, F1, Backspace, …) from its press,
// repeats included; the pointer over the picture as the picture's own
// pixels, its clicks and wheel; new sizes; closes. Ctrl+C stays the keyboard
// break and Alt+Enter the fullscreen toggle. Its scenes are composed at the
// window's own resolution (draw/display_picture.h) and drawn 1:1, so their
// text is sharp; the last one is drawn again when the window is resized or
// uncovered. Waiting for input sleeps on the X connection until something
// arrives or a signal interrupts it.
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "draw/display_picture.h"
#include "encode/argb.h"
#include "platform/backend.h"
#include "platform/backends/window/foreign.h"
#include "platform/backends/window/foreign_picture.h"
#include "platform/backends/window/picture.h"
#include "platform/backends/window/refresh.h"
#include "platform/backends/window/typed_input.h"
#include "platform/backends/window/x11.h"
#include "platform/services/ticks.h"

namespace platform {
namespace {

constexpr int kWindowWidth = 960;  // screen coordinates: the 4:3 picture three times over
constexpr int kWindowHeight = 720;

// The desktop displays the environment names, and the SDL video drivers
// that may show the window on them: X11 when DISPLAY names a server, Wayland
// when WAYLAND_DISPLAY or WAYLAND_SOCKET names a compositor. Left to itself
// SDL would settle for its offscreen driver, or take the console over through
// KMS, where no window is seen; and libwayland complains on standard error
// when it has nothing to connect to.
struct Desktop {
  std::string drivers;  // for SDL_HINT_VIDEODRIVER; empty: no desktop display
  std::string names;    // "DISPLAY=:0", for messages
};

Desktop NamedDesktop() {
  Desktop desktop;
#if defined(_WIN32)
  return desktop;  // one desktop, shown by SDL's one driver for it (DISPLAY is Wine's business)
#endif
  auto add = [&](const char* driver, const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return;
    if (desktop.drivers.find(driver) == std::string::npos) {
      if (!desktop.drivers.empty()) desktop.drivers += ',';
      desktop.drivers += driver;
    }
    if (!desktop.names.empty()) desktop.names += ", ";
    desktop.names.append(variable).append("=").append(value);
  };
  add("x11", "DISPLAY");
  add("wayland", "WAYLAND_DISPLAY");
  add("wayland", "WAYLAND_SOCKET");
  return desktop;
}

// Modifiers and locks: alone they put no key in the keyboard buffer.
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
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & kToggleModifier);
}

bool IsBreak(const SDL_Keysym& key) {
  return (key.mod & KMOD_CTRL) && (key.sym == SDLK_c || key.scancode == SDL_SCANCODE_PAUSE);
}

class WindowBackend final : public Backend {
 public:
  explicit WindowBackend(const BackendOptions& options) : options_(options) {}
  ~WindowBackend() override { Restore(); }

  // Makes the hidden window, its renderer and texture; false with the reason
  // in `error` when the display cannot have them.
  bool Open(std::string* error);

  void EnterGraphics(const VirtualDisplay& display) override {
    if (!foreign_) SDL_ShowWindow(window_);
    shown_ = true;
    lookup_ = encode::BuildColourLookup(display.colours);
    lookupVersion_ = display.colourVersion;
    Present(display);
  }

  void LeaveGraphics() override {
    shown_ = false;
    if (!windowGone_ && !foreign_) SDL_HideWindow(window_);
  }

  void Present(const VirtualDisplay& display) override;

  // With a renderer that keeps vsync the present that follows does the
  // waiting (see window_refresh.h); otherwise the clock does it here.
  void WaitRefresh() override {
    if (shown_ && !windowGone_ && vsync_ && pacer_.Synchronised()) return;
    const int64_t next = pacer_.NextRefresh(MonotonicNanoseconds());
    while (!SleepUntil(next)) {
    }
  }

  DisplayEvents PollEvents() override {
    PumpEvents();
    return DisplayEvents{keyWaiting_, closeRequested_};
  }

  void DiscardKeys() override {
    PumpEvents();
    keyWaiting_ = false;
    input_.clear();
  }

  void Restore() override;

  void ShowNote(const std::string& note) override {
    if (!foreign_ && !windowGone_) SDL_SetWindowTitle(window_, (options_.title + ": " + note).c_str());
  }

  void PresentScene(const Scene& scene) override {
    PumpEvents();
    if (scene.width <= 0 || scene.height <= 0 ||
        scene.rgb.size() < size_t(scene.width) * size_t(scene.height) * 3) {
      return;
    }
    scene_ = scene;
    DrawScene();
  }

  bool SceneSize(int* width, int* height) override {
    PumpEvents();
    if (windowGone_ || !(renderer_ || foreignPicture_)) return false;
    if (foreignPicture_) {
      SDL_GetWindowSize(window_, width, height);
    } else if (SDL_GetRendererOutputSize(renderer_, width, height) != 0) {
      return false;
    }
    return *width > 0 && *height > 0;
  }

  void TakeInput(std::vector<input::Event>* events) override {
    PumpEvents();
    events->insert(events->end(), input_.begin(), input_.end());
    input_.clear();
  }

  void WaitInput(int timeoutMs) override;

 private:
  void PumpEvents();
  void Handle(const SDL_Event& event);
  void HandleTyped(const SDL_Event& event);
  void Push(input::Event::Type type, int x = 0, int y = 0) {
    input::Event event;
    event.type = type;
    event.x = x;
    event.y = y;
    input_.push_back(event);
  }
  // The picture pixel under the window point (x, y) (screen coordinates);
  // false outside the picture.
  bool PicturePoint(int x, int y, int* px, int* py) const;
  void DrawScene();
  // The scene composed at another program's window's size, shown pixel for
  // pixel through the foreign picture.
  void DrawForeignScene();
  void ToggleFullscreen();

  BackendOptions options_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool foreign_ = false;              // the window is another program's
  std::unique_ptr<ForeignPicture> foreignPicture_;  // drawn into it, instead of renderer_
  bool vsync_ = false;                // the renderer presents in step with the refresh
  bool shown_ = false;                // graphics mode: the window is on the screen
  bool windowGone_ = false;           // another X client destroyed the window
  bool keyWaiting_ = false;           // a key press not yet discarded
  bool closeRequested_ = false;       // the window was closed, or destroyed by another client
  std::optional<SDL_Rect> windowed_;  // fullscreen with no window manager: the place before
  encode::ColourLookup lookup_{};
  uint32_t lookupVersion_ = 0;  // the colour table's version the lookup was built from
  RefreshPacer pacer_{0};
  // A program that reads typed input.
  std::vector<input::Event> input_;  // events not yet taken
  Scene scene_;                    // the last scene presented; none while its width is 0
  SDL_Texture* sceneTexture_ = nullptr;  // the composed scene, output pixels
  int sceneTextureWidth_ = 0, sceneTextureHeight_ = 0;
  std::vector<uint8_t> composed_;  // RGB at the output's size
  draw::Rect placed_;              // where the scene's picture lies in the output
  bool pointerInside_ = false;     // the pointer was last seen over the picture
  int pointerX_ = -1, pointerY_ = -1;  // … at this picture pixel
};

bool WindowBackend::Open(std::string* error) {
  const Desktop desktop = NamedDesktop();
#if !defined(__APPLE__) && !defined(_WIN32)
  if (desktop.drivers.empty() && !std::getenv("SDL_VIDEODRIVER")) {
    *error = "no desktop display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
#endif
  // Before SDL starts: the program's own SIGINT handler is the keyboard break.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Hints give way to the environment: SDL_VIDEODRIVER still picks the driver.
  if (!desktop.drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop.drivers.c_str());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  std::string where;  // " (DISPLAY=:0)"
  if (!desktop.names.empty()) where.append(" (").append(desktop.names).append(")");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = "cannot open a window" + where + ": " + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // Another program's window (a screensaver's) is never shown, hidden or
  // destroyed here, and none of its input is read; the X server scales the
  // frame up into it (ForeignPicture), so that a window of any size costs
  // what a small one does. Its end is a close request.
  if (options_.foreignWindow) {
    const uint64_t id = FindForeignX11Window(options_.foreignWindow, error);
    if (!id) return false;
    window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(id)));
    if (!window_) {
      *error = "cannot open a window" + where + ": " + SDL_GetError();
      return false;
    }
    foreign_ = true;
    FollowForeignX11Window(window_);
    foreignPicture_ = ForeignPicture::Open(window_, error);
    if (!foreignPicture_) return false;
  } else {
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWindowWidth, kWindowHeight,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  }
  if (window_ && !foreign_) {
    renderer_ = SDL_CreateRenderer(window_, -1, options_.waitsForRetrace ? SDL_RENDERER_PRESENTVSYNC : 0);
  }
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  }
  if (!texture_ && !foreign_) {
    *error = "cannot open a window" + where + ": " + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  vsync_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC);
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  pacer_ = RefreshPacer(
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  WatchX11Window(window_, options_.displayLost);
  if (options_.typedInput) {
    SDL_StartTextInput();  // characters as typed, Shift and the keyboard's layout applied
  } else {
    SDL_StopTextInput();  // raw key presses, not an input method's composition
  }
  return true;
}

void WindowBackend::Present(const VirtualDisplay& display) {
  PumpEvents();
  if (!shown_ || windowGone_) return;
  if (display.colourVersion != lookupVersion_) {
    lookup_ = encode::BuildColourLookup(display.colours);
    lookupVersion_ = display.colourVersion;
  }
  if (foreignPicture_) {
    if (!foreignPicture_->Resize(kScreenWidth, kScreenHeight)) return;
    encode::ConvertFrame(display.memory.data(), lookup_, foreignPicture_->Pixels(), foreignPicture_->Pitch());
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    foreignPicture_->Show(width, height, FitPicture(width, height));
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    encode::ConvertFrame(display.memory.data(), lookup_, pixels, pitch);
    SDL_UnlockTexture(texture_);
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect picture = FitPicture(width, height);
  const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  if (vsync_) {
    pacer_.Presented(MonotonicNanoseconds());
    if (!pacer_.Synchronised()) {
      SDL_RenderSetVSync(renderer_, 0);  // the clock keeps the refresh from now on
      vsync_ = false;
    }
  }
}

void WindowBackend::DrawScene() {
  if (!shown_ || windowGone_ || scene_.width <= 0) return;
  if (foreignPicture_) return DrawForeignScene();
  if (!renderer_) return;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (width <= 0 || height <= 0) return;
  if (!sceneTexture_ || width != sceneTextureWidth_ || height != sceneTextureHeight_) {
    if (sceneTexture_) SDL_DestroyTexture(sceneTexture_);
    sceneTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
    sceneTextureWidth_ = width;
    sceneTextureHeight_ = height;
    if (!sceneTexture_) return;
  }
  composed_.resize(size_t(width) * size_t(height) * 3);
  draw::ComposeDisplay(scene_.rgb.data(), scene_.width, scene_.height, scene_.status, scene_.help,
                       draw::RgbView(composed_.data(), width, height),
                       draw::HelpPaging{scene_.helpPage, scene_.helpMore}, DetailOf(scene_));
  placed_ = draw::FitPicture(scene_.width, scene_.height, width, height);
  SDL_UpdateTexture(sceneTexture_, nullptr, composed_.data(), width * 3);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, sceneTexture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowBackend::DrawForeignScene() {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width <= 0 || height <= 0 || !foreignPicture_->Resize(width, height)) return;
  composed_.resize(size_t(width) * size_t(height) * 3);
  draw::ComposeDisplay(scene_.rgb.data(), scene_.width, scene_.height, scene_.status, scene_.help,
                       draw::RgbView(composed_.data(), width, height),
                       draw::HelpPaging{scene_.helpPage, scene_.helpMore}, DetailOf(scene_));
  placed_ = draw::FitPicture(scene_.width, scene_.height, width, height);
  auto* out = static_cast<uint8_t*>(foreignPicture_->Pixels());
  const int pitch = foreignPicture_->Pitch();
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = &composed_[3 * size_t(y) * size_t(width)];
    uint32_t* row = reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(pitch));
    for (int x = 0; x < width; ++x, in += 3) row[x] = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
  }
  foreignPicture_->Show(width, height, PictureRect{0, 0, width, height});
}

bool WindowBackend::PicturePoint(int x, int y, int* px, int* py) const {
  if (scene_.width <= 0 || !renderer_) return false;
  int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (windowWidth <= 0 || windowHeight <= 0) return false;
  // Screen coordinates to output pixels (more of them on a high-DPI screen).
  const int ox = int(int64_t(x) * width / windowWidth), oy = int(int64_t(y) * height / windowHeight);
  return draw::PicturePixel(placed_, scene_.width, scene_.height, ox, oy, px, py);
}

// Sleeps in poll on the X connection, which a signal interrupts; SDL's own
// wait would sleep on through one.
void WindowBackend::WaitInput(int timeoutMs) {
  PumpEvents();
  if (!input_.empty()) return;
  if (!WaitX11Input(timeoutMs) && videoStarted_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
  }
  PumpEvents();
}

void WindowBackend::HandleTyped(const SDL_Event& event) {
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
          SDL_GetRendererOutputSize(renderer_, &width, &height);
          Push(input::Event::Type::Resize, width, height);
          DrawScene();
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          DrawScene();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          if (pointerInside_) Push(input::Event::Type::PointerLeave);
          pointerInside_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (IsBreak(key) || IsFullscreenToggle(key)) break;
      input::Event typed;
      typed.modifiers = WindowModifiers(key.mod);
      typed.key = NamedWindowKey(key.sym);
      // Text input types no character while Ctrl is held (unless with
      // AltGr, which types one): the key's own.
      if (typed.key == 0 && (key.mod & KMOD_CTRL) && !HoldsAltGr(key.mod) && key.sym >= 0x20 && key.sym < 0x7F) {
        typed.key = input::KeyCode(key.sym);
        typed.modifiers &= uint8_t(~input::kShift);
      }
      if (typed.key != 0) input_.push_back(typed);
      break;
    }
    case SDL_TEXTINPUT:
      if (!(SDL_GetModState() & KMOD_CTRL) || HoldsAltGr(SDL_GetModState())) {
        AppendTypedText(event.text.text, SDL_GetModState(), &input_);
      }
      break;
    case SDL_MOUSEMOTION: {
      int px = 0, py = 0;
      if (PicturePoint(event.motion.x, event.motion.y, &px, &py)) {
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
      if (button == 0 || !PicturePoint(event.button.x, event.button.y, &px, &py)) break;
      Push(input::Event::Type::Click, px, py);
      input_.back().button = button;
      input_.back().modifiers = WindowModifiers(SDL_GetModState());
      break;
    }
    case SDL_MOUSEWHEEL: {
      int steps = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps == 0) break;
      // Anywhere in the window; at the picture pixel nearest the pointer.
      int x = 0, y = 0, px = 0, py = 0;
      SDL_GetMouseState(&x, &y);
      if (!PicturePoint(x, y, &px, &py)) {
        px = pointerInside_ ? pointerX_ : scene_.width / 2;
        py = pointerInside_ ? pointerY_ : scene_.height / 2;
      }
      Push(input::Event::Type::Wheel, px, py);
      input_.back().wheel = steps;
      input_.back().modifiers = WindowModifiers(SDL_GetModState());
      break;
    }
    default:
      break;
  }
}

void WindowBackend::PumpEvents() {
  if (!videoStarted_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

void WindowBackend::Handle(const SDL_Event& event) {
  if (options_.typedInput) HandleTyped(event);
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      break;
    case SDL_SYSWMEVENT:
      if (X11WindowDestroyed(event)) {
        windowGone_ = true;
        closeRequested_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (IsBreak(key)) {
        keyWaiting_ = true;  // a break leaves a key waiting, as on the PC
        std::raise(SIGINT);
      } else if (IsFullscreenToggle(key)) {
        if (!event.key.repeat && !windowGone_) ToggleFullscreen();
      } else if (!IsModifierOrLock(key.sym)) {
        keyWaiting_ = true;
      }
      break;
    }
    default:
      break;
  }
}

// Fullscreen at the desktop's resolution. With no window manager to act on
// that request the window covers the screen by itself, and there being no
// window manager it has no frame to lose either.
void WindowBackend::ToggleFullscreen() {
  if (windowed_) {
    SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
    SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
    windowed_.reset();
  } else if (SDL_Rect screen;
             X11WithoutWindowManager() &&
             SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
    SDL_Rect place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    windowed_ = place;
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  } else {
    const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

void WindowBackend::Restore() {
  if (sceneTexture_) SDL_DestroyTexture(sceneTexture_);
  sceneTexture_ = nullptr;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  foreignPicture_.reset();
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shown_ = false;
  ForgetX11Window();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend(const BackendOptions& options, std::string* error) {
  auto backend = std::make_unique<WindowBackend>(options);
  if (!backend->Open(error)) return nullptr;
  return backend;
}

}  // namespace platform
