// The machine's signals in WebAssembly, where none come: a browser page ends
// a flight with a key, and leaves a flight it no longer wants asleep, never
// to be woken.
#include "platform/machine.h"
#include "platform/signals.h"

namespace platform {

void InstallSignalHandlers(BreakAction) {}

// The module's standard streams are emscripten's own, open for the whole run.
void KeepStandardStreams() {}

}  // namespace platform
