// The keys the keyboard keeps, the same on every system: read before they
// were wanted (with a terminal's answers), waiting from then on.
#include "platform/services/keyboard.h"

namespace platform {

void StdinKeyboard::Keep(std::string_view keys) {
  if (keys.empty()) return;
  kept_.resize(size_t(keptCount_));
  kept_ += keys;
  keptCount_ = std::sig_atomic_t(kept_.size());
}

std::string StdinKeyboard::TakeKept() {
  std::string keys = kept_.substr(0, size_t(keptCount_));
  keptCount_ = 0;
  return keys;
}

}  // namespace platform
