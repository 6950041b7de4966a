// screensaver_host WIDTH HEIGHT TITLE [--vroot]: a window of the size given,
// filled white and titled TITLE, for the screensaver tests to have
// tunnel-screensaver draw into, as xscreensaver has its hacks draw into a
// window of its own. It asks for the keys and clicks in it, as a
// screensaver does; with --vroot it names itself the screen's virtual root
// (__SWM_VROOT on itself, a child of the root). It runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: screensaver_host WIDTH HEIGHT TITLE [--vroot]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screensaver_host: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                            unsigned(std::atoi(argv[1])), unsigned(std::atoi(argv[2])),
                                            0, BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, argv[3]);
  XSelectInput(display, window, KeyPressMask | ButtonPressMask | ExposureMask);
  if (argc > 4 && std::strcmp(argv[4], "--vroot") == 0) {
    const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
    XChangeProperty(display, window, vroot, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window), 1);
  }
  XMapWindow(display, window);
  XSync(display, False);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);  // and throw it away
  }
}
