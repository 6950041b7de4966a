// The window's refresh, for a program that waits for it before each frame.
//
// The wait is a synchronised present (vsync): SDL2 has no other way to wait
// for a vertical blank, and the frame loop presents right after waiting, so
// the present that follows does the waiting. Some displays accept vsync and do
// not keep it (a virtual X server, a hidden window, some drivers): their
// presents come back faster than the display refreshes. The pacer notices
// and the waits are then kept by the clock instead, at the display mode's
// refresh rate, so that such a program is neither left running flat out nor
// held up.
#pragma once

#include <cstdint>

namespace platform {

class RefreshPacer {
 public:
  // `refreshHz`: the display mode's refresh rate; 0 when the display does not
  // say, taken as 60 Hz.
  explicit RefreshPacer(int refreshHz);

  // A synchronised present came back at `now` (monotonic nanoseconds).
  void Presented(int64_t now);
  // True while the synchronised presents are held to the refresh. A present
  // that comes back less than three quarters of a refresh period after the
  // one before adds one to a count, any other takes one off (down to 0), and
  // a count of eight turns it false for good. A display that queues a few
  // frames lets the first presents through at once, and a glitch now and then
  // is no verdict; a display that keeps no vsync reaches eight in eight frames.
  bool Synchronised() const { return unheld_ < kUnheldLimit; }

  // The start of the clock's next refresh after `now`: refreshes begin at
  // whole multiples of the refresh period on the monotonic clock.
  int64_t NextRefresh(int64_t now) const;

  int64_t Period() const { return period_; }  // nanoseconds

 private:
  static constexpr int kUnheldLimit = 8;
  int64_t period_;
  int64_t last_ = -1;  // when the last synchronised present came back; -1 before the first
  int unheld_ = 0;
};

}  // namespace platform
