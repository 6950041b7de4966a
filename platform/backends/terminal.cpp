// The terminal backend: the picture in the terminal's alternate screen as
// upper-half-block cells (encode/terminal_cells.h), keys from standard input.
//
// Frames go out at the terminal's own cadence: at most one update in each
// 1/60 s slot of the monotonic clock, and a new one only once the terminal has
// taken the whole of the last. They are written through a descriptor of our
// own on the terminal, opened non-blocking, so the flight never waits for a
// slow terminal and the descriptor the shell shares with us keeps its flags.
// What does not fit is continued at the next call.
//
// Every way out puts the terminal back (main screen, cursor, attributes,
// input modes): Restore on a normal end and a fatal error, RestoreFromSignal
// on a terminating signal, Suspend on Ctrl+Z; on continuing the picture
// comes back.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/services/keyboard.h"
#include "encode/terminal_cells.h"
#include "platform/services/ticks.h"

namespace platform {
namespace {

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor hidden
// Ends an update left unfinished, then default pen, cursor shown, main screen.
constexpr char kLeaveScreen[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int64_t kUpdatePeriod = 1'000'000'000 / 60;  // ns: the fastest cadence shown
constexpr int kPollMs = 100;
constexpr int kSignalPatience = 20;  // polls of kPollMs a handler waits for a stalled terminal
constexpr int kWaitForever = -1;

// Writes all of `size` bytes to the non-blocking `fd`, waiting for room as
// needed. Gives up on an error, or after `patience` empty waits unless that
// is kWaitForever. Async-signal-safe.
bool WriteAll(int fd, const char* data, size_t size, int patience) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= size_t(written);
      continue;
    }
    if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd out{fd, POLLOUT, 0};
    const int ready = poll(&out, 1, kPollMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0 && patience != kWaitForever && patience-- == 0) return false;
  }
  return true;
}

// The start of the update slot after the one `now` (monotonic ns) lies in.
int64_t NextSlot(int64_t now) { return (now / kUpdatePeriod + 1) * kUpdatePeriod; }

encode::TerminalSize QuerySize(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return encode::TerminalSize{ws.ws_col, ws.ws_row};
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(int tty, encode::TerminalColours colours) : tty_(tty), encoder_(colours) {
    size_ = QuerySize(tty_);
  }

  ~TerminalBackend() override {
    Restore();
    close(tty_);
  }

  // The machine holds its signals while these three run, so that the
  // handlers' calls below never meet them halfway.

  void EnterGraphics(const VirtualDisplay&) override {
    if (!shown_) WriteAll(tty_, kEnterScreen, sizeof kEnterScreen - 1, kWaitForever);
    shown_ = 1;
    graphics_ = 1;
    DropFrame();
    encoder_.Invalidate();
    nextUpdate_ = 0;
  }

  void LeaveGraphics() override {
    LeaveScreen(kWaitForever);
    graphics_ = 0;
    DropFrame();
  }

  void Present(const VirtualDisplay& display) override {
    if (!graphics_ || broken_) return;
    Pump();
    const int64_t now = MonotonicNanoseconds();
    if (Sending() || now < nextUpdate_) return;
    frame_ = encoder_.Encode(display.memory.data(), display.colours, size_);
    sent_ = 0;
    nextUpdate_ = NextSlot(now);
    Pump();
  }

  // Returns when the next update may go out: the last one has reached the
  // terminal and its slot has begun. A signal ends the wait early, so that a
  // keyboard break is seen even while the terminal is stalled.
  void WaitRefresh() override {
    if (!graphics_ || broken_) {
      SleepUntil(NextSlot(MonotonicNanoseconds()));
      return;
    }
    for (;;) {
      Pump();
      if (Sending()) {
        pollfd out{tty_, POLLOUT, 0};
        if (poll(&out, 1, kPollMs) < 0 && errno == EINTR) return;
        continue;
      }
      if (MonotonicNanoseconds() >= nextUpdate_ || !SleepUntil(nextUpdate_)) return;
    }
  }

  DisplayEvents PollEvents() override { return DisplayEvents{keyboard_.KeyWaiting(), false}; }
  void DiscardKeys() override { keyboard_.Discard(); }

  void Restore() override {
    LeaveScreen(kWaitForever);
    graphics_ = 0;
    keyboard_.Restore();
    active_ = 0;
    DropFrame();
  }

  void RestoreFromSignal() override {
    LeaveScreen(kSignalPatience);
    keyboard_.Restore();
  }

  // Ctrl+Z: the user's screen and input modes back.
  void Suspend() override {
    LeaveScreen(kSignalPatience);
    keyboard_.Restore();
  }

  // Continued after a stop: the flight's input modes and picture again. The
  // screen may have been written on meanwhile, so the next frame is drawn
  // whole; and resized, with the news going to the shell in the foreground
  // then, so the size is asked anew.
  void Resume() override {
    if (!active_) return;
    keyboard_.Reapply();
    resized_ = 1;
    if (!graphics_) return;
    if (!shown_) WriteAll(tty_, kEnterScreen, sizeof kEnterScreen - 1, kSignalPatience);
    shown_ = 1;
    redraw_ = 1;
  }

  void Resized() override { resized_ = 1; }

 private:
  bool Sending() const { return sent_ < frame_.size(); }

  // Async-signal-safe.
  void LeaveScreen(int patience) {
    if (!shown_) return;  // leaving twice would move the cursor back up over later text
    WriteAll(tty_, kLeaveScreen, sizeof kLeaveScreen - 1, patience);
    shown_ = 0;
  }

  // Forgets the frame being written; what the terminal got of it is unknown.
  void DropFrame() {
    if (Sending()) encoder_.Invalidate();
    frame_ = {};
    sent_ = 0;
  }

  // Takes in what the handlers noticed, then writes what the terminal takes.
  void Pump() {
    if (redraw_) {
      redraw_ = 0;
      DropFrame();
      encoder_.Invalidate();
      nextUpdate_ = 0;
    }
    if (resized_) {
      resized_ = 0;
      size_ = QuerySize(tty_);
      DropFrame();
      nextUpdate_ = 0;
    }
    while (Sending()) {
      const ssize_t written = write(tty_, frame_.data() + sent_, frame_.size() - sent_);
      if (written > 0) {
        sent_ += size_t(written);
      } else if (written < 0 && errno == EINTR) {
        continue;
      } else {
        // Full for now; or gone (hung up), and then nothing more is drawn.
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) broken_ = true;
        if (broken_) DropFrame();
        return;
      }
    }
  }

  const int tty_;  // our own non-blocking descriptor on the terminal
  StdinKeyboard keyboard_;
  encode::TerminalFrameEncoder encoder_;
  encode::TerminalSize size_;
  std::string_view frame_;  // the update being written, held by encoder_
  size_t sent_ = 0;    // bytes of frame_ the terminal has taken
  int64_t nextUpdate_ = 0;  // monotonic ns: the earliest time of the next update
  bool broken_ = false;     // the terminal refused output for good
  // Shared with the machine's signal handlers.
  volatile std::sig_atomic_t active_ = 1;    // the flight's input modes are wanted
  volatile std::sig_atomic_t graphics_ = 0;  // the program is in the graphics mode
  volatile std::sig_atomic_t shown_ = 0;     // the terminal is in our alternate screen
  volatile std::sig_atomic_t redraw_ = 0;    // the screen was disturbed: draw it whole
  volatile std::sig_atomic_t resized_ = 0;   // the terminal's size may have changed
};

encode::TerminalColours ColoursAnnounced() {
  const char* announced = std::getenv("COLORTERM");
  const bool direct = announced && (std::strcmp(announced, "truecolor") == 0 ||
                                    std::strcmp(announced, "24bit") == 0);
  return direct ? encode::TerminalColours::Direct : encode::TerminalColours::Palette256;
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(const BackendOptions&, std::string* error) {
  if (!isatty(STDOUT_FILENO)) {
    *error = "the terminal display needs standard output to be a terminal";
    return nullptr;
  }
  const char* name = ttyname(STDOUT_FILENO);
  const int tty = name ? open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
  if (tty < 0) {
    *error = std::string("cannot open the terminal for writing: ") + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<TerminalBackend>(tty, ColoursAnnounced());
}

}  // namespace platform
