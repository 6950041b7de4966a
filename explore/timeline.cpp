/*
 * Finds a frame's time by stepping forward from the nearest earlier time it holds, a checkpoint or
 * the previous answer.
 */
#include "explore/timeline.h"

#include "apps/rate.h"

namespace explore {

double Timeline::TimeOf(int64_t frame) {
  const size_t below = size_t(frame / kSpacing);
  while (checkpoints_.size() <= below) {
    double t = checkpoints_.back();
    for (int64_t n = 0; n < kSpacing; ++n) t = demo::AdvanceTime(t);
    checkpoints_.push_back(t);
  }
  // Frame 10000 starts from checkpoint 2, frame 8192, leaving 1808 steps.
  int64_t from = int64_t(below) * kSpacing;
  double t = checkpoints_[below];
  if (lastFrame_ > from && lastFrame_ <= frame) {
    from = lastFrame_;
    t = lastTime_;
  }
  for (; from < frame; ++from) t = demo::AdvanceTime(t);
  lastFrame_ = frame;
  lastTime_ = t;
  return t;
}

}  // namespace explore
