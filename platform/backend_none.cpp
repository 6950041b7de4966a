// The headless backend: shows nothing. Its refresh is a virtual 70 Hz one
// (VGA mode 13h refreshed at 25.175 MHz / (800 × 449) ≈ 70.086 Hz), so a
// program that waits for retrace presents at most that many frames a second,
// as on the hardware.
#include <cerrno>
#include <csignal>

#include "platform/backend.h"
#include "platform/job_control.h"
#include "platform/stdin_keyboard.h"
#include "platform/ticks.h"
#include "platform/uint128.h"

namespace platform {
namespace {

constexpr uint64_t kDotClockHz = 25'175'000;
constexpr uint64_t kDotsPerRefresh = 800 * 449;
constexpr uint64_t kDotNanoseconds = kDotsPerRefresh * 1'000'000'000;  // refresh period × dot clock

class NoneBackend;
NoneBackend* volatile g_none = nullptr;  // the open backend, for the Ctrl+Z handler
void OnStop(int);

class NoneBackend final : public Backend {
 public:
  // With the keyboard a terminal in the flight's input modes, Ctrl+Z gives
  // the shell its own modes back while the program is stopped.
  NoneBackend() {
    if (!keyboard_.IsTerminal()) return;
    g_none = this;
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, &savedStop_);
  }
  ~NoneBackend() override {
    if (g_none != this) return;
    sigaction(SIGTSTP, &savedStop_, nullptr);
    g_none = nullptr;
  }

  void EnterGraphics(const VirtualDisplay&) override {}
  void LeaveGraphics() override {}
  void Present(const VirtualDisplay&) override {}

  // Refreshes begin at whole multiples of the refresh period on the monotonic
  // clock; a call during one returns at the start of the next.
  void WaitRefresh() override {
    const uint64_t now = uint64_t(MonotonicNanoseconds());
    const uint64_t index = MultiplyDivide(now, kDotClockHz, kDotNanoseconds);
    const int64_t next = int64_t(MultiplyDivide(index + 1, kDotNanoseconds, kDotClockHz) + 1);
    while (!SleepUntil(next)) {
    }
  }

  bool KeyWaiting() override { return keyboard_.KeyWaiting(); }
  void DiscardKeys() override { keyboard_.Discard(); }
  void Restore() override { keyboard_.Restore(); }
  void RestoreFromSignal() override { keyboard_.Restore(); }
  void Reapply() { keyboard_.Reapply(); }

 private:
  StdinKeyboard keyboard_;
  struct sigaction savedStop_ {};
};

void OnStop(int) {
  const int savedErrno = errno;
  if (NoneBackend* none = g_none) {
    none->RestoreFromSignal();
    StopAsDefault();
    none->Reapply();
  }
  errno = savedErrno;
}

}  // namespace

std::unique_ptr<Backend> OpenNoneBackend(const BackendOptions&) {
  return std::make_unique<NoneBackend>();
}

}  // namespace platform
