// The interface every display backend implements: none (headless), terminal,
// window and, in the browser page's build, web. A backend only displays: it
// shows the virtual display, reads the keyboard it owns and gives the user's
// terminal or desktop back. It installs no signal handler and ends no
// process: the machine (machine.h) owns the process and tells it when to
// suspend, resume or restore.
//
// Adding a backend, one a user picks as --display=NAME:
// - its file in backends/ (a folder for a larger one) defining
//   OpenNAMEBackend, declared below;
// - its sources in platform/CMakeLists.txt, under whatever it needs, and
//   where that is missing a stand-in whose OpenNAMEBackend says why (as
//   backends/window/unavailable.cpp does);
// - its DisplayChoice and its word in kDisplayWords, in the same order and
//   before Terminal, which Windows' words leave out: the programs'
//   --display parsers and the shell completion take the words from there;
// - its case in backends/choose.cpp (and its turn in Auto, if Auto should
//   try it) and in backends/choose_web.cpp (the page, which has only its
//   canvas, refuses it with the others);
// - the --display rows' descriptions, which name the choices in words
//   (apps/options.cpp, tools/explore/options.cpp);
// - where the displays are listed for people: man/tunnel1.6 (--display and
//   DISPLAYS), man/tunnel-explore.1, docs/options.md, docs/displays.md, and
//   the words' table in tests/option_table_test.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/events.h"
#include "platform/display.h"
#include "platform/scene.h"

namespace platform {

enum class DisplayChoice { Auto, Window, None, Terminal };
// The choices as command lines name them, in the enumeration's order: on
// Windows, which has no terminal display, all but the last.
#if defined(_WIN32)
inline constexpr char kDisplayWords[] = "auto window none";
#else
inline constexpr char kDisplayWords[] = "auto window none terminal";
#endif

// How the terminal display draws: Auto asks the terminal and takes kitty
// graphics, else sixel, else half blocks; the others draw that way unasked.
enum class TerminalGraphics { Auto, Kitty, Sixel, Blocks };
inline constexpr char kTerminalGraphicsWords[] = "auto kitty sixel blocks";  // as kDisplayWords

// Ends the program at once when the display goes away under it (a lost
// connection to its server); given by the machine, and it does not return.
using DisplayLostHandler = void (*)(const char* reason);

struct BackendOptions {
  std::string title;             // the program's name
  bool waitsForRetrace = false;  // the program calls WaitRefresh before each frame
  DisplayLostHandler displayLost = nullptr;  // null: the display library's own way out
  TerminalGraphics terminalGraphics = TerminalGraphics::Auto;
  // The program reads typed input events (TakeInput) and shows scenes
  // (PresentScene) instead of asking whether a key is waiting.
  bool typedInput = false;
  // The window display draws into this X window of another program (a
  // screensaver's) instead of a window of its own: at the window's size,
  // never showing, hiding or destroying it. 0: a window of its own.
  uint64_t foreignWindow = 0;
};

// BackendOptions::foreignWindow for the screen's root window (its virtual
// root where a screensaver or a desktop has put one in its place).
inline constexpr uint64_t kRootWindow = ~uint64_t(0);

// What the display has noticed since the flight began; nothing is consumed.
struct DisplayEvents {
  bool keyWaiting = false;      // a key was pressed (it stays for whoever reads next)
  bool closeRequested = false;  // the user asked the display itself to close (a window's close)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The display entered the graphics mode with its memory cleared: show it.
  virtual void EnterGraphics(const VirtualDisplay& display) = 0;
  // The display went back to the text mode: stop showing the picture and give
  // the user their screen back, so that text written next is seen.
  virtual void LeaveGraphics() = 0;
  // The display memory holds a complete frame: show it (or, when the display
  // cannot keep up, a later one).
  virtual void Present(const VirtualDisplay& display) = 0;
  // Returns at the start of the display's next refresh, or early when a
  // signal arrives.
  virtual void WaitRefresh() = 0;
  // Handles the display's pending events (called after every frame, in every
  // run) and says what is waiting.
  virtual DisplayEvents PollEvents() = 0;
  // Throws away every waiting key (after a keyboard break).
  virtual void DiscardKeys() = 0;
  // Puts the user's terminal or desktop back as it was found. Called on every
  // way out; safe to call more than once.
  virtual void Restore() = 0;
  // True when the flight is drawn on the screen standard error writes to,
  // which would draw over what is written there meanwhile (the terminal's).
  virtual bool CoversStandardError() const { return false; }
  // Says `note` beside the program's name where the display has a title (a
  // window of its own), for as long as the flight lasts.
  virtual void ShowNote(const std::string& /*note*/) {}

  // Called from the machine's signal handlers: async-signal-safe calls only.
  // Job control stops the program (Ctrl+Z): give the user's screen and input
  // modes back.
  virtual void Suspend() {}
  // The program was continued after a stop: take the display again and draw
  // the next frame whole.
  virtual void Resume() {}
  // The terminal's size may have changed.
  virtual void Resized() {}
  // The program is ending on a signal (SIGTERM, SIGHUP, SIGQUIT): like Restore.
  virtual void RestoreFromSignal() {}

  // For a program that composes its own pictures (the explorer) rather than
  // drawing into the virtual display; the five programs never call these.
  // Shows `scene`'s picture as large as fits at its aspect (each 200 lines
  // shown as 240, as the programs' frames are), its text over it.
  virtual void PresentScene(const Scene& /*scene*/) {}
  // The size in pixels of the place scenes are shown in (a window's, at
  // the screen's own resolution); false where the display has no pixels of
  // its own to say (a terminal, none).
  virtual bool SceneSize(int* /*width*/, int* /*height*/) { return false; }
  // How many scenes have gone to the display so far, where that differs
  // from the scenes presented (a slow terminal is sent only the latest, and
  // a scene the same as the one shown is not sent at all); -1 where every
  // scene presented is drawn.
  virtual int64_t ScenesDrawn() const { return -1; }
  // Appends every input event that has arrived since the last call; returns
  // at once.
  virtual void TakeInput(std::vector<input::Event>* /*events*/) {}
  // Returns when an input event is waiting, after `timeoutMs` milliseconds,
  // or early when a signal wakes it (wake.h: the machine clears the wake
  // before the call, so one that comes after what the handlers noticed was
  // looked at ends the wait too); uses no processor time meanwhile.
  virtual void WaitInput(int /*timeoutMs*/) {}
};

// Opens the backend asked for. Auto picks a window when one can be opened,
// else the terminal when standard input and output are both terminals, else
// none. Returns null with a reason in `error` when a backend asked for by
// name cannot be had.
std::unique_ptr<Backend> OpenBackend(DisplayChoice choice, const BackendOptions& options,
                                     std::string* error);

// The backends, each in its own file. Null (with a reason) when unavailable here.
std::unique_ptr<Backend> OpenNoneBackend(const BackendOptions& options);
std::unique_ptr<Backend> OpenTerminalBackend(const BackendOptions& options, std::string* error);
std::unique_ptr<Backend> OpenWindowBackend(const BackendOptions& options, std::string* error);
// Only in the browser page's build, where it is the one display (backends/choose_web.cpp).
std::unique_ptr<Backend> OpenWebBackend(const BackendOptions& options, std::string* error);

}  // namespace platform
