// The animation time of any frame number, as the programs reach it: frame
// N's time is N applications of AdvanceTime from 0, the sum rounded step by
// step as the frame loop rounds it. Checkpoints along the way make a step
// back as cheap as a step forward: frame N costs at most kSpacing steps once
// the checkpoints below it are known.
#pragma once

#include <cstdint>
#include <vector>

namespace explore {

class Timeline {
 public:
  static constexpr int64_t kSpacing = 4096;  // frames between checkpoints

  // The time of frame `frame` (≥ 0; frame 0 is time 0, before the first).
  double TimeOf(int64_t frame);

 private:
  std::vector<double> checkpoints_{0.0};  // [k]: the time of frame k × kSpacing
  int64_t lastFrame_ = 0;                 // the last frame asked for, and its time,
  double lastTime_ = 0;                   //   to go on from when the next is just after it
};

}  // namespace explore
