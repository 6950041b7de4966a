// Job control from inside a SIGTSTP handler.
#pragma once

namespace platform {

// Stops the process as SIGTSTP's default action would (Ctrl+Z), and returns
// once it is continued; the caller's handler stays installed. Call only from
// a SIGTSTP handler. Async-signal-safe.
void StopAsDefault();

}  // namespace platform
