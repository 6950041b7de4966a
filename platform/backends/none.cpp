// The headless backend: shows nothing. Its refresh is a virtual 70 Hz one
// (VGA mode 13h refreshed at 25.175 MHz / (800 × 449) ≈ 70.086 Hz), so a
// program that waits for retrace presents at most that many frames a second,
// as on the hardware. With the keyboard a terminal in the flight's input
// modes, a stop (Ctrl+Z) gives the shell its own modes back. A program that
// reads typed input reads none here; its scenes are shown nowhere.
#include "platform/backend.h"
#include "platform/services/keyboard.h"
#include "platform/services/ticks.h"
#include "platform/services/wake.h"
#include "timing/uint128.h"

namespace platform {
namespace {

constexpr uint64_t kDotClockHz = 25'175'000;
constexpr uint64_t kDotsPerRefresh = 800 * 449;
constexpr uint64_t kDotNanoseconds = kDotsPerRefresh * 1'000'000'000;  // refresh period × dot clock

class NoneBackend final : public Backend {
 public:
  void EnterGraphics(const VirtualDisplay&) override {}
  void LeaveGraphics() override {}
  void Present(const VirtualDisplay&) override {}

  // Refreshes begin at whole multiples of the refresh period on the monotonic
  // clock; a call during one returns at the start of the next.
  void WaitRefresh() override {
    const uint64_t now = uint64_t(MonotonicNanoseconds());
    const uint64_t index = timing::MultiplyDivide(now, kDotClockHz, kDotNanoseconds);
    const int64_t next = int64_t(timing::MultiplyDivide(index + 1, kDotNanoseconds, kDotClockHz) + 1);
    while (!SleepUntil(next)) {
    }
  }

  DisplayEvents PollEvents() override { return DisplayEvents{keyboard_.KeyWaiting(), false}; }
  void DiscardKeys() override { keyboard_.Discard(); }
  void Restore() override { keyboard_.Restore(); }

  void Suspend() override { keyboard_.Restore(); }
  void Resume() override { keyboard_.Reapply(); }
  void RestoreFromSignal() override { keyboard_.Restore(); }

  // No input ever arrives here: sleeps out the timeout, or until a signal
  // wakes it.
  void WaitInput(int timeoutMs) override { SleepUnlessWoken(timeoutMs); }

 private:
  StdinKeyboard keyboard_;
};

}  // namespace

std::unique_ptr<Backend> OpenNoneBackend(const BackendOptions&) {
  return std::make_unique<NoneBackend>();
}

}  // namespace platform
