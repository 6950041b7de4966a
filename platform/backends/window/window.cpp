// The window backend: the virtual display in a desktop window, through SDL2.
//
// The window is made (hidden) when the backend opens, on the desktop found
// for it (desktop.h), so that a display that cannot show one is known before
// the flight; it appears in the graphics mode and goes away in the text
// mode. One 320 × 200 streaming texture holds the frame, converted through a
// colour lookup rebuilt when the colour table changes, and is drawn at 4:3
// into the largest centred rectangle the window has room for,
// nearest-neighbour (SDL_RENDER_SCALE_QUALITY=linear in the environment
// smooths it). A program that waits for retrace gets a renderer that
// presents in step with the display's refresh (refresh.h); the others
// present as soon as a frame is drawn. In another program's window (a
// screensaver's) the X server scales the frame (foreign_picture.h).
//
// Keys (key_press.h): any key press ends a flight but one that is only a
// modifier or a lock; Alt+Enter (Cmd+Enter on macOS) toggles fullscreen and
// is no key either; Ctrl+C (or Ctrl+Break) is the keyboard break, raised as
// SIGINT so that it takes the same way as one from the terminal. Keys are
// noted, never taken away: the one that ended a flight is still waiting
// afterwards. Closing the window is a close request, which ends every
// flight, also one that does not consult the keyboard.
//
// A program that reads typed input gets every key and the pointer as events
// instead (typed_input.h), and shows scenes (shown_scene.h). Waiting for
// input sleeps on the X connection until something arrives or a signal
// interrupts it.
#include <SDL.h>

#include <csignal>
#include <optional>

#include "encode/argb.h"
#include "platform/backend.h"
#include "platform/backends/window/desktop.h"
#include "platform/backends/window/foreign.h"
#include "platform/backends/window/foreign_picture.h"
#include "platform/backends/window/key_press.h"
#include "platform/backends/window/picture.h"
#include "platform/backends/window/refresh.h"
#include "platform/backends/window/shown_scene.h"
#include "platform/backends/window/typed_input.h"
#include "platform/backends/window/x11.h"
#include "platform/services/ticks.h"

namespace platform {
namespace {

constexpr int kWindowWidth = 960;  // screen coordinates: the 4:3 picture three times over
constexpr int kWindowHeight = 720;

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
  // waiting (see refresh.h); otherwise the clock does it here.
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
    typed_.Clear();
  }

  void Restore() override;

  void ShowNote(const std::string& note) override {
    if (!foreign_ && !windowGone_) SDL_SetWindowTitle(window_, (options_.title + ": " + note).c_str());
  }

  void PresentScene(const Scene& scene) override {
    PumpEvents();
    if (scene_.Keep(scene)) DrawScene();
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
    typed_.TakeInto(events);
  }

  void WaitInput(int timeoutMs) override;

 private:
  void PumpEvents();
  void Handle(const SDL_Event& event);
  void DrawScene() {
    if (shown_ && !windowGone_) scene_.Draw(window_, renderer_, foreignPicture_.get());
  }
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
  TypedEvents typed_;
  ShownScene scene_;  // the last scene presented
};

bool WindowBackend::Open(std::string* error) {
  Desktop desktop;
  if (!FindDesktop(&desktop, error)) return false;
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

// Sleeps in poll on the X connection, which a signal interrupts; SDL's own
// wait would sleep on through one.
void WindowBackend::WaitInput(int timeoutMs) {
  PumpEvents();
  if (!typed_.Empty()) return;
  if (!WaitX11Input(timeoutMs) && videoStarted_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
  }
  PumpEvents();
}

void WindowBackend::PumpEvents() {
  if (!videoStarted_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

void WindowBackend::Handle(const SDL_Event& event) {
  if (options_.typedInput && typed_.Handle(event, scene_, window_, renderer_)) DrawScene();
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
    case SDL_KEYDOWN:
      switch (KindOfKeyPress(event.key.keysym)) {
        case KeyPress::Break:
          keyWaiting_ = true;  // a break leaves a key waiting, as on the PC
          std::raise(SIGINT);
          break;
        case KeyPress::FullscreenToggle:
          if (!event.key.repeat && !windowGone_) ToggleFullscreen();
          break;
        case KeyPress::Key:
          keyWaiting_ = true;
          break;
        case KeyPress::ModifierOrLock:
          break;
      }
      break;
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
  scene_.DestroyTexture();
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
