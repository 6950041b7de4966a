// Time moving the frame while playing: kFramesPerSecond × the state's speed
// frames a second, the part of a frame not yet due carried to the next step.
#pragma once

#include "explore/state.h"

namespace explore {

class Pace {
 public:
  // `frames` frames of play at speed 1 have passed (seconds ×
  // kFramesPerSecond; less than none counts as none): moves `state` on by
  // the whole frames now due at its speed. Paused, nothing is due and the
  // part carried is dropped. True when the frame moved.
  bool Play(State* state, double frames);
  // The part of the next frame due so far: 0 ≤ Due() < 1.
  double Due() const { return due_; }
  // Drops the part carried, as a new start does.
  void Restart() { due_ = 0; }

 private:
  double due_ = 0;
};

}  // namespace explore
