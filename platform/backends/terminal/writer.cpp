#include "platform/backends/terminal/writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr int kPollMs = 100;

}  // namespace

TerminalWriter::~TerminalWriter() { close(fd_); }

bool TerminalWriter::WriteAll(const char* data, size_t size, int patience) const {
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written > 0) {
      data += written;
      size -= size_t(written);
      continue;
    }
    if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd out{fd_, POLLOUT, 0};
    const int ready = poll(&out, 1, kPollMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0 && patience != kWaitForever && patience-- == 0) return false;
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
