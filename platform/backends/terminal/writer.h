// The terminal's output: our own descriptor on the terminal, opened
// non-blocking, so that the flight never waits for a slow terminal and the
// descriptor the shell shares with us keeps its flags. A frame is written as
// far as the terminal takes it and continued at the next Pump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int64_t kWaitForever = -1;  // a deadline that never comes

class TerminalWriter {
 public:
  explicit TerminalWriter(int fd) : fd_(fd) {}
  ~TerminalWriter();
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  int Descriptor() const { return fd_; }

  // Writes all of `size` bytes, waiting for room as needed. Gives up on an
  // error, or when the monotonic clock reaches `deadline` (ns) unless that
  // is kWaitForever. Async-signal-safe.
  bool WriteAll(const char* data, size_t size, int64_t deadline) const;
  bool WriteAll(std::string_view text, int64_t deadline) const {
    return WriteAll(text.data(), text.size(), deadline);
  }

  // Begins writing `frame`, which the caller keeps until it has been sent.
  void Start(std::string_view frame);
  // Writes what the terminal takes of the frame now.
  void Pump();
  // Writes the rest of the frame, waiting as long as it takes.
  void Finish();
  // Forgets the rest of the frame.
  void Drop();

  bool Sending() const { return sent_ < frame_.size(); }
  // Part of the frame has gone out, and not all of it.
  bool Cut() const { return sent_ > 0 && Sending(); }
  // The terminal refused output for good (hung up): nothing more is drawn.
  bool Broken() const { return broken_; }

 private:
  const int fd_;
  std::string_view frame_;
  size_t sent_ = 0;  // bytes of frame_ the terminal has taken
  bool broken_ = false;
};

}  // namespace platform
