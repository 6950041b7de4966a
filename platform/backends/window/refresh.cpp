/*
 * Judges by the spacing of presents whether vsync holds, and computes refresh times from the
 * clock.
 */
#include "platform/backends/window/refresh.h"

namespace platform {
namespace {

constexpr int kAssumedRefreshHz = 60;  // when the display mode does not say

}  // namespace

RefreshPacer::RefreshPacer(int refreshHz)
    : period_(1'000'000'000 / (refreshHz > 0 ? refreshHz : kAssumedRefreshHz)) {}

void RefreshPacer::Presented(int64_t now) {
  if (!Synchronised()) return;
  if (last_ >= 0) {
    // At 60 Hz the limit is about 12.5 ms.
    if ((now - last_) * 4 < period_ * 3) {
      ++unheld_;
    } else if (unheld_ > 0) {
      --unheld_;
    }
  }
  last_ = now;
}

// Strictly later than now: with period 10, 20 gives 30.
int64_t RefreshPacer::NextRefresh(int64_t now) const { return (now / period_ + 1) * period_; }

}  // namespace platform
