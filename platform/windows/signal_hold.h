// Holding signals off on Windows, where the console's control events stand
// for them: the ending events wait while the backend opens; nothing else
// waits (there is no job control and no resize signal).
#pragma once

#include <optional>

#include "platform/services/console_events_windows.h"
#include "platform/signals.h"

namespace platform {

class SignalHold {
 public:
  explicit SignalHold(Held held) {
    if (held == Held::Handled) hold_.emplace();
  }

 private:
  std::optional<ConsoleEventHold> hold_;
};

}  // namespace platform
