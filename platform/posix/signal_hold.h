// Holding signals off on a POSIX system: blocking them, so that they are
// delivered once the hold ends.
#pragma once

#include <signal.h>

#include "platform/signals.h"

namespace platform {

// The signals `held` names (signals.cpp).
sigset_t HeldSignals(Held held);

// Holds the signals `held` names for its lifetime. The ending signals are
// held only while the backend opens, which is bounded in time; while the
// display changes they come through, so that an ending signal ends the
// program at once whatever the terminal does (the handler's own writes are
// bounded in time).
class SignalHold {
 public:
  explicit SignalHold(Held held) {
    const sigset_t set = HeldSignals(held);
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace platform
