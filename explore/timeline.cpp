#include "explore/timeline.h"

#include <algorithm>
#include <cmath>

#include "timing/rate.h"

namespace explore {

// Within one binade [2^(e−1), 2^e) a step adds the same amount to every time
// of the same parity (of its last place). AdvanceTime forms t + 0.02 with a
// 64-bit significand, then rounds that to a double: t is a multiple of its
// last place u, which is 2^11 of the sum's, so the first rounding adds a
// value fixed by e alone, and the second rounds the part of it below u, a
// tie going by the parity of t / u plus the whole part. Each step thus maps
// that parity through a fixed map of {even, odd}; after one step in the
// binade the parity is on a cycle of one or two, and every two steps from
// there add the same amount, which two real steps measure. From t ≥ 1 on
// (below, the step and the time differ little in size and the sum may leave
// the binade) the time jumps by whole pairs while it stays kMargin below the
// binade's end (more than a step, at most 0.0625); it is stepped there, and
// across into the next binade.
double TimeOfFrame(int64_t frame) {
  constexpr double kMargin = 0.25;
  double t = 0;
  int64_t left = frame;
  while (left > 0) {
    const double before = t;
    t = timing::AdvanceTime(t);
    --left;
    int exponent = 0;
    std::frexp(before, &exponent);
    const double end = std::ldexp(1.0, exponent);  // where before's binade ends
    if (before < 1 || left < 2 || t + kMargin > end) continue;
    const double start = t;
    t = timing::AdvanceTime(timing::AdvanceTime(t));
    left -= 2;
    const double pair = t - start;  // exact: both lie in one binade
    // Once a pair adds nothing (from 2^48 on, where the step is below half
    // the last place), the time stands still.
    if (pair == 0) return t;
    const double room = end - kMargin - t;
    const int64_t pairs = room > 0 ? std::min(left / 2, int64_t(room / pair)) : 0;
    t += double(pairs) * pair;  // exact: a multiple of u below the binade's end
    left -= 2 * pairs;
  }
  return t;
}

}  // namespace explore
