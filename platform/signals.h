// The machine's signals as its system delivers them: what the machine
// (machine.cpp) asks of each system's file (signals.cpp on POSIX systems,
// signals_windows.cpp, signals_wasm.cpp in WebAssembly, chosen by
// platform/CMakeLists.txt), and what the handlers and the main line share.
// Each system's SignalHold, which holds signals off for its lifetime, is
// in signal_hold.h in the system's folder (posix/, windows/, wasm/), which
// includes this.
#pragma once

#include <csignal>

#include "platform/backend.h"

namespace platform {

// What SIGINT does: the keyboard break a flight looks for, or, in a tool,
// the end an ending signal makes.
enum class BreakAction { Flag, Ends };

// What a SignalHold keeps waiting while the main line changes what a
// handler reaches.
enum class Held {
  Display,  // what changes what the display shows: job control and resizes
  Resize,   // a resize alone: while the display's refresh is waited for
  Handled,  // every signal the machine handles but the keyboard break: while
            // the handlers are installed and the backend opens, until the
            // handlers know it
};

// Shared with the handlers (defined in machine.cpp).
extern volatile std::sig_atomic_t g_break;  // a keyboard break was requested
// The backend a handler suspends, resumes or puts back; null before the
// flight's and once it has been restored.
extern Backend* volatile g_signalBackend;

// Installs the handlers of every signal the machine takes, with SIGINT
// doing `onBreak`; the handlers of an ending signal put the terminal back
// through g_signalBackend and remove the unfinished files.
void InstallSignalHandlers(BreakAction onBreak);

}  // namespace platform
