// The animation time of any frame number, as the programs reach it: frame
// N's time is N applications of AdvanceTime from 0, the sum rounded step by
// step as the frame loop rounds it.
#pragma once

#include <cstdint>

namespace explore {

// The time of frame `frame` (≥ 0; frame 0 is time 0, before the first),
// bit for bit the summed time, in a few thousand steps at most for any frame.
double TimeOfFrame(int64_t frame);

}  // namespace explore
