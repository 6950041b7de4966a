// The desktop displays the environment names: X11 when DISPLAY names a
// server, Wayland when WAYLAND_DISPLAY or WAYLAND_SOCKET names a compositor.
// With none named there is no desktop, unless SDL_VIDEODRIVER names a
// driver itself.
#include "platform/backends/window/desktop.h"

#include <cstdlib>

namespace platform {

bool FindDesktop(Desktop* desktop, std::string* error) {
  auto add = [&](const char* driver, const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return;
    if (desktop->drivers.find(driver) == std::string::npos) {
      if (!desktop->drivers.empty()) desktop->drivers += ',';
      desktop->drivers += driver;
    }
    if (!desktop->names.empty()) desktop->names += ", ";
    desktop->names.append(variable).append("=").append(value);
  };
  add("x11", "DISPLAY");
  add("wayland", "WAYLAND_DISPLAY");
  add("wayland", "WAYLAND_SOCKET");
  if (desktop->drivers.empty() && !std::getenv("SDL_VIDEODRIVER")) {
    *error = "no desktop display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  return true;
}

}  // namespace platform
