// The machine the programs run on: one virtual display shown by one backend,
// the keyboard and its break, as the screen and pcx modules reach them.
//
// Start() installs a backend; until then the machine runs headless.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/display.h"

namespace platform {

// Installs `backend` (headless when null) and the keyboard-break and
// termination handlers. Called once by the program's main body.
void Start(std::unique_ptr<Backend> backend);
// Gives the user's terminal or desktop back; every way out calls it.
void Shutdown();

const VirtualDisplay& Display();

// Graphics: screen memory cleared to colour 0 and shown. Text: the picture
// goes away and console text is seen again.
void SetVideoMode(VideoMode mode);
// The 64000 bytes of screen memory, written only by the screen module.
uint8_t* ScreenMemory();
// The screen memory now holds a complete frame.
void FrameComplete();
// Programs one colour-table entry; the low 6 bits of each component are kept.
void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Returns at the start of the display's next refresh.
void WaitRefresh();

// True when a key is waiting or a keyboard break was requested; the key is not read.
bool KeyWaiting();
// True once a keyboard break (SIGINT) has been requested.
bool BreakPending();
// Throws away every waiting key.
void DiscardKeys();

}  // namespace platform
