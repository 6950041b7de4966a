// The console's control events on Windows, which stand for the signals a
// POSIX system sends: Ctrl+C and Ctrl+Break for SIGINT; the console window
// closed, the user logging off and the system shutting down for SIGHUP and
// SIGTERM. Windows delivers them on a thread of their own.
#pragma once

namespace platform {

struct ConsoleEvents {
  bool (*keyboardBreak)();  // Ctrl+C or Ctrl+Break; true: the program goes on, false: it ends
                            // as for the ending events, `ending` called first
  void (*ending)();         // the process is about to be ended: put back, clean up
};

// Installs the handler for the console's control events (once).
void InstallConsoleEvents(ConsoleEvents events);

// While one is held the handler waits, and one handled event holds off the
// main line: what a POSIX system does by blocking signals.
class ConsoleEventHold {
 public:
  ConsoleEventHold();
  ~ConsoleEventHold();
  ConsoleEventHold(const ConsoleEventHold&) = delete;
  ConsoleEventHold& operator=(const ConsoleEventHold&) = delete;
};

}  // namespace platform
