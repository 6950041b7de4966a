// The desktop the window opens on, and the SDL video drivers that may show
// it. Left to itself SDL would settle for its offscreen driver, or take the
// console over through KMS, where no window is seen; and libwayland
// complains on standard error when it has nothing to connect to. So where a
// system has more than one kind of desktop display (X11, Wayland) the
// drivers are the ones the environment names one for
// (desktop.cpp); where it has one (Windows, macOS), SDL's one driver for it
// shows the window (desktop_single.cpp).
#pragma once

#include <string>

namespace platform {

struct Desktop {
  std::string drivers;  // for SDL_HINT_VIDEODRIVER; empty: SDL's own choice
  std::string names;    // "DISPLAY=:0", for messages; empty: nothing named
};

// The desktop to open a window on; false with the reason in `error` when
// there is none.
bool FindDesktop(Desktop* desktop, std::string* error);

}  // namespace platform
