// Waking a wait for input: a signal that must end it at once (a break, a new
// terminal size, a continue after a stop) writes to a pipe the wait watches
// beside its own descriptors, so that one coming just before the wait
// begins, after what the handlers noticed was looked at, ends it too.
#pragma once

namespace platform {

// Opens the pipe, once, before the handlers that wake are installed.
void OpenWake();
// From a signal handler: ends the wait under way, or else the next one.
void Wake();
// Forgets the wakes so far: called as a wait begins, before what the
// handlers noticed is looked at.
void ClearWake();
// The descriptor a wait polls for reading beside its own; -1 where nothing
// wakes a wait.
int WakeDescriptor();
// Sleeps `timeoutMs` milliseconds, or until woken.
void SleepUnlessWoken(int timeoutMs);

}  // namespace platform
