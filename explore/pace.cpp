/*
 * Turns passed time into whole frames to advance, keeping the fraction in due_ between calls.
 */
#include "explore/pace.h"

#include <algorithm>
#include <cmath>

#include "explore/actions.h"

namespace explore {

bool Pace::Play(State* state, double frames) {
  if (state->paused) {
    due_ = 0;
    return false;
  }
  due_ += std::max(0.0, frames) * state->speed;
  const int64_t whole = int64_t(std::floor(due_));
  // At speed 0.5, one-frame calls move every second time.
  due_ -= double(whole);
  if (whole <= 0) return false;
  *state = Apply(*state, Action{Verb::Advance, whole});
  return true;
}

}  // namespace explore
