#include "platform/backends/window/x11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <poll.h>

#include "platform/services/wake.h"
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

::Display* g_display = nullptr;
::Window g_window = 0;  // 0: none watched
unsigned long g_alsoIgnored = 0;  // a resource that goes with it
XErrorHandler g_previous = nullptr;
XIOErrorHandler g_previousIo = nullptr;
DisplayLostHandler g_lost = nullptr;  // the machine's end for a lost connection

int OnXError(::Display* display, XErrorEvent* error) {
  if (g_window != 0 && (error->resourceid == g_window || error->resourceid == g_alsoIgnored)) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

// The connection to the X server is lost (the server ended, or the client was
// killed with `xkill` or `xdotool windowkill`). Xlib would exit(), and the
// exit handlers, putting the window away, would wait forever for the gone
// server: the machine's handler ends the program here instead.
int OnXConnectionLost(::Display*) {
  g_lost("lost the connection to the X server");
  return 0;  // not reached
}

}  // namespace

void WatchX11Window(SDL_Window* window, DisplayLostHandler lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  const XErrorHandler previous = XSetErrorHandler(OnXError);
  if (previous != OnXError) g_previous = previous;  // not already watching
  if (!lost) return;
  g_lost = lost;
  const XIOErrorHandler previousIo = XSetIOErrorHandler(OnXConnectionLost);
  if (previousIo != OnXConnectionLost) g_previousIo = previousIo;
}

void IgnoreX11ErrorsAbout(unsigned long resource) { g_alsoIgnored = resource; }

bool X11WindowDestroyed(const SDL_Event& event) {
  if (g_window == 0 || event.type != SDL_SYSWMEVENT) return false;
  const SDL_SysWMmsg* message = event.syswm.msg;
  return message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify &&
         message->msg.x11.event.xdestroywindow.window == g_window;
}

bool X11WithoutWindowManager() {
  if (g_window == 0) return false;
  // A window manager that follows the desktop conventions names its check
  // window on the root window.
  const Atom check = XInternAtom(g_display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* value = nullptr;
  const bool named =
      XGetWindowProperty(g_display, DefaultRootWindow(g_display), check, 0, 1, False, XA_WINDOW,
                         &type, &format, &items, &remaining, &value) == Success &&
      type == XA_WINDOW && items == 1;
  if (value) XFree(value);
  return !named;
}

bool WaitX11Input(int timeoutMs) {
  if (g_window == 0) return false;
  pollfd waits[] = {{ConnectionNumber(g_display), POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
  poll(waits, 2, timeoutMs);  // a negative descriptor is passed over
  return true;
}

void ForgetX11Window() {
  if (g_window == 0) return;
  XSync(g_display, False);
  XSetErrorHandler(g_previous);
  XSetIOErrorHandler(g_previousIo);
  g_previous = nullptr;
  g_previousIo = nullptr;
  g_window = 0;
  g_alsoIgnored = 0;
  g_display = nullptr;
}

#else

void WatchX11Window(SDL_Window*, DisplayLostHandler) {}
bool X11WindowDestroyed(const SDL_Event&) { return false; }
bool X11WithoutWindowManager() { return false; }
bool WaitX11Input(int) { return false; }
void IgnoreX11ErrorsAbout(unsigned long) {}
void ForgetX11Window() {}

#endif

}  // namespace platform
