/*
 * Sends bytes to a descriptor in two ways: WriteAll polls until there is room, while Start and
 * Pump send a frame piecemeal and return once the descriptor is full. Pump advances sent_, so
 * Finish can hand WriteAll exactly the unsent tail. A hard error sets broken_, and from then on
 * Start takes an empty frame, which leaves Pump and Finish nothing to send.
 */
#include "platform/backends/terminal/writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/services/ticks.h"

namespace platform {
namespace {

constexpr int kPollMs = 100;

}  // namespace

TerminalWriter::~TerminalWriter() { close(fd_); }

bool TerminalWriter::WriteAll(const char* data, size_t size, int64_t deadline) const {
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written > 0) {
      data += written;
      size -= size_t(written);
      continue;
    }
    if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    int waitMs = kPollMs;
    if (deadline != kWaitForever) {
      const int64_t left = deadline - MonotonicNanoseconds();
      if (left <= 0) return false;
      // Rounded up to whole milliseconds: with 1 ns left poll still waits 1 ms, where a timeout of
      // 0 would spin.
      waitMs = int(std::min<int64_t>(kPollMs, (left + 999'999) / 1'000'000));
    }
    pollfd out{fd_, POLLOUT, 0};
    if (poll(&out, 1, waitMs) < 0 && errno != EINTR) return false;
  }
  return true;
}

void TerminalWriter::Start(std::string_view frame) {
  frame_ = broken_ ? std::string_view() : frame;
  sent_ = 0;
}

void TerminalWriter::Pump() {
  while (Sending()) {
    const ssize_t written = write(fd_, frame_.data() + sent_, frame_.size() - sent_);
    if (written > 0) {
      sent_ += size_t(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      // Full for now; or gone, and then nothing more is drawn.
      if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        broken_ = true;
        Drop();
      }
      return;
    }
  }
}

void TerminalWriter::Finish() {
  if (!Sending()) return;
  if (!WriteAll(frame_.data() + sent_, frame_.size() - sent_, kWaitForever)) broken_ = true;
  Drop();
}

void TerminalWriter::Drop() {
  frame_ = {};
  sent_ = 0;
}

}  // namespace platform
