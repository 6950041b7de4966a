// The headless backend: shows nothing. Its refresh is a virtual 70 Hz one
// (VGA mode 13h refreshed at 25.175 MHz / (800 × 449) ≈ 70.086 Hz), so a
// program that waits for retrace presents at most that many frames a second,
// as on the hardware.
#include <cerrno>
#include <ctime>

#include "platform/backend.h"
#include "platform/stdin_keyboard.h"
#include "platform/ticks.h"

namespace platform {
namespace {

constexpr int64_t kDotClockHz = 25'175'000;
constexpr int64_t kDotsPerRefresh = 800 * 449;

class NoneBackend final : public Backend {
 public:
  void EnterGraphics(const VirtualDisplay&) override {}
  void LeaveGraphics() override {}
  void Present(const VirtualDisplay&) override {}

  // Refreshes begin at whole multiples of the refresh period on the monotonic
  // clock; a call during one returns at the start of the next.
  void WaitRefresh() override {
    const int64_t now = MonotonicNanoseconds();
    const int64_t index = (__int128)now * kDotClockHz / ((__int128)kDotsPerRefresh * 1'000'000'000);
    const int64_t next =
        (__int128)(index + 1) * kDotsPerRefresh * 1'000'000'000 / kDotClockHz + 1;
    timespec until{time_t(next / 1'000'000'000), long(next % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }

  bool KeyWaiting() override { return keyboard_.KeyWaiting(); }
  void DiscardKeys() override { keyboard_.Discard(); }
  void Restore() override { keyboard_.Restore(); }
  void RestoreFromSignal() override { keyboard_.Restore(); }

 private:
  StdinKeyboard keyboard_;
};

}  // namespace

std::unique_ptr<Backend> OpenNoneBackend(const BackendOptions&) {
  return std::make_unique<NoneBackend>();
}

}  // namespace platform
