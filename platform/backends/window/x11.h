// The window on an X server, where SDL does not say enough.
//
// Noticing that another X client destroyed the window (as `xdotool
// windowclose` does): that is a close of the window and ends the flight like
// one; left alone, Xlib's default error handler would end the program at the
// next request that names the gone window. Ending the program at once, with
// exit code 1, when the connection to the X server is lost (the machine's
// handler does that). And telling
// whether a window manager runs at all.
//
// One window is watched at a time; elsewhere than on X11 nothing is watched.
#pragma once

#include <SDL.h>

#include "platform/backend.h"

namespace platform {

// Starts watching `window` (SDL_SYSWMEVENT must be enabled): from here on X
// errors about it are ignored, since they only come once it is gone, and a
// lost connection calls `lost` (when not null), which ends the program.
void WatchX11Window(SDL_Window* window, DisplayLostHandler lost);
// Ignores X errors about `resource` too while the window is watched: one
// that goes with the window (a picture drawn into it).
void IgnoreX11ErrorsAbout(unsigned long resource);
// True when `event` says the watched window was destroyed.
bool X11WindowDestroyed(const SDL_Event& event);
// True on an X server where no window manager runs (a bare Xvfb, say): a
// fullscreen request then has nobody to act on it.
bool X11WithoutWindowManager();
// Sleeps until events arrive on the X connection, `timeoutMs` milliseconds
// have passed or a signal woke the wait (wake.h); false, at once, when no
// window is watched on an X server.
bool WaitX11Input(int timeoutMs);
// Stops watching and puts the previous X error handlers back, once the errors
// of the requests already made about the window (its destruction by SDL) have
// come back. Call after SDL_DestroyWindow, while the X connection is open.
void ForgetX11Window();

}  // namespace platform
