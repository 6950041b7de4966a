// The interface every display backend implements: none (headless), terminal
// and window. A backend shows the virtual display and owns the keyboard.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace platform {

enum class DisplayChoice { Auto, Window, Terminal, None };

struct BackendOptions {
  std::string title;          // the program's name
  bool waitsForRetrace = false;  // the program calls WaitRefresh before each frame
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The display entered the graphics mode; its memory is cleared to colour 0.
  virtual void EnterGraphics(const VirtualDisplay& display) = 0;
  // The display went back to the text mode: stop showing the picture and give
  // the user their screen back, so that text written next is seen.
  virtual void LeaveGraphics() = 0;
  // The display memory holds a complete frame (the moment a frame is copied in).
  virtual void Present(const VirtualDisplay& display) = 0;
  // Returns at the start of the display's next refresh.
  virtual void WaitRefresh() = 0;
  // True when a key is waiting; the key is not consumed.
  virtual bool KeyWaiting() = 0;
  // Throws away every waiting key (after a keyboard break).
  virtual void DiscardKeys() = 0;
  // Puts the user's terminal or desktop back as it was found. Called on every
  // way out; safe to call more than once.
  virtual void Restore() = 0;
  // Like Restore, but from a signal handler: async-signal-safe calls only.
  virtual void RestoreFromSignal() {}
};

// Opens the backend asked for. Auto picks a window when one can be opened,
// else the terminal when standard input and output are both terminals, else
// none. Returns null with a reason in `error` when a backend asked for by
// name cannot be had.
std::unique_ptr<Backend> OpenBackend(DisplayChoice choice, const BackendOptions& options,
                                     std::string* error);

// The backends, each in its own file. Null when unavailable here.
std::unique_ptr<Backend> OpenNoneBackend(const BackendOptions& options);
std::unique_ptr<Backend> OpenTerminalBackend(const BackendOptions& options, std::string* error);
std::unique_ptr<Backend> OpenWindowBackend(const BackendOptions& options, std::string* error);

}  // namespace platform
