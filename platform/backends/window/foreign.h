// Another program's X window for the window display to draw into (as a
// screensaver draws into the one xscreensaver gives it): finding it, and
// hearing of its new sizes and its end, which SDL does not ask the X server
// about for a window it did not make.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace platform {

// The X window BackendOptions::foreignWindow names: `requested` itself when
// such a window exists; for kRootWindow the screen's virtual root (a child
// of the root named by its __SWM_VROOT property) or else the root itself.
// 0 with the reason in `error` when there is no such window or no X server.
uint64_t FindForeignX11Window(uint64_t requested, std::string* error);

// Has the X server tell SDL when `window` (made with SDL_CreateWindowFrom) is
// resized or destroyed, keeping the events SDL or others asked for already.
void FollowForeignX11Window(SDL_Window* window);

}  // namespace platform
