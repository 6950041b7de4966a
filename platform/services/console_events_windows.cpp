#include "platform/services/console_events_windows.h"

#include <windows.h>

#include <mutex>

namespace platform {
namespace {

// Recursive, so that a hold may be taken inside another on one thread.
std::recursive_mutex g_lock;

ConsoleEvents g_events{};

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return g_events.keyboardBreak();  // FALSE: the system's handler ends the process
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      ConsoleEventHold hold;
      g_events.ending();
      return FALSE;  // the next handler, in the end the system's, ends the process
    }
    default:
      return FALSE;
  }
}

}  // namespace

void InstallConsoleEvents(ConsoleEvents events) {
  static bool installed = false;
  g_events = events;
  if (!installed) installed = SetConsoleCtrlHandler(OnControl, TRUE);
}

ConsoleEventHold::ConsoleEventHold() { g_lock.lock(); }
ConsoleEventHold::~ConsoleEventHold() { g_lock.unlock(); }

}  // namespace platform
