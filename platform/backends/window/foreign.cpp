/*
 * Checks that an X window exists before SDL is given it, and subscribes to its structure events
 * afterwards. The lookup runs on a short-lived connection of its own, with an error handler that
 * turns a failed request into a flag. Without SDL's X11 driver the lookup fails with a message and
 * following does nothing.
 */
#include "platform/backends/window/foreign.h"

#include <cstdio>

// Before Xlib's headers, whose None is a macro.
#include "platform/backend.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool g_badWindow = false;  // a request of FindForeignX11Window failed

int NoteError(::Display*, XErrorEvent*) {
  g_badWindow = true;
  return 0;
}

// The child of the root that a screensaver or a desktop names as the virtual
// root (the __SWM_VROOT convention), or the root.
::Window VirtualRoot(::Display* display) {
  const ::Window root = DefaultRootWindow(display);
  const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
  ::Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  ::Window found = root;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && found == root; ++i) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, remaining = 0;
      unsigned char* value = nullptr;
      if (XGetWindowProperty(display, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format,
                             &items, &remaining, &value) == Success &&
          type == XA_WINDOW && items == 1) {
        // Xlib returns 32-bit property items as longs, the size of a Window, so the first item can
        // be read directly.
        found = *reinterpret_cast<::Window*>(value);
      }
      if (value) XFree(value);
    }
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

uint64_t FindForeignX11Window(uint64_t requested, std::string* error) {
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) {
    *error = "cannot draw into another window: no X server to connect to";
    return 0;
  }
  // Xlib's default handler ends the process on a bad window id. The handler is shared by the whole
  // process, so the previous one is put back below.
  const XErrorHandler previous = XSetErrorHandler(NoteError);
  g_badWindow = false;
  const ::Window window = requested == kRootWindow ? VirtualRoot(display) : ::Window(requested);
  XWindowAttributes attributes;
  const bool exists = XGetWindowAttributes(display, window, &attributes) && !g_badWindow;
  // Waits until the server has answered everything, so that late errors still reach NoteError and
  // not the restored handler.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (!exists) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
    *error = std::string("there is no window ") + id + " to draw into";
    return 0;
  }
  return window;
}

void FollowForeignX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct and fails the query when it is not filled in.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
  // XSelectInput replaces this client's whole mask, so the events already selected are merged in.
  XSelectInput(info.info.x11.display, info.info.x11.window,
               attributes.your_event_mask | StructureNotifyMask);
}

#else

uint64_t FindForeignX11Window(uint64_t, std::string* error) {
  *error = "cannot draw into another window: that needs an X server";
  return 0;
}

void FollowForeignX11Window(SDL_Window*) {}

#endif

}  // namespace platform
