// Holding signals off in WebAssembly, where no signal comes: nothing runs
// beside the main line, so there is nothing to hold.
#pragma once

#include "platform/signals.h"

namespace platform {

struct SignalHold {
  // Inlined even where the module is compiled small, so that a hold costs
  // no call and no place on the stack.
  [[gnu::always_inline]] explicit SignalHold(Held) {}
};

}  // namespace platform
