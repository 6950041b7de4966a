// The machine's signals on Windows, which sends a console program control
// events instead: Ctrl+C and Ctrl+Break stand for SIGINT; the console
// closed, a log-off and a shutdown for the ending signals, which put the
// user's console back and remove the unfinished files before the process
// ends. They come on a thread of their own and, as the ending signals
// elsewhere, wait only while the backend opens. There is no job control and
// no resize signal. The window's Ctrl+C is raised as SIGINT, which the C
// library delivers at once, to a handler that lasts one signal.
#include <csignal>

#include "platform/machine.h"
#include "platform/services/console_events_windows.h"
#include "platform/services/whole_file.h"
#include "signal_hold.h"

namespace platform {
namespace {

BreakAction g_onBreak = BreakAction::Flag;

void OnEndEvent() {
  if (Backend* backend = g_signalBackend) backend->RestoreFromSignal();
  WholeFile::AbandonAllFromSignal();
}

// A flight's break is flagged and the flight goes on; a tool's ends it as an
// ending event does.
bool OnBreakEvent() {
  if (g_onBreak == BreakAction::Ends) {
    OnEndEvent();
    return false;
  }
  g_break = 1;
  return true;
}

void OnBreakSignal(int) {
  g_break = 1;
  std::signal(SIGINT, OnBreakSignal);
}

}  // namespace

void InstallSignalHandlers(BreakAction onBreak) {
  g_onBreak = onBreak;
  if (onBreak == BreakAction::Flag) std::signal(SIGINT, OnBreakSignal);
  InstallConsoleEvents(ConsoleEvents{OnBreakEvent, OnEndEvent});
}

// The standard streams are left as the system starts the process.
void KeepStandardStreams() {}

}  // namespace platform
