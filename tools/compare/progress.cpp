/*
 * Limits a run's progress lines on standard error by a steady clock. Show can be called at every
 * step: it drops a call that comes too soon after the start or after the last line it wrote, and
 * Done closes the line a terminal still has open.
 */
#include "tools/compare/progress.h"

#include <unistd.h>

#include <cstdio>

namespace compare {

namespace {
constexpr auto kQuiet = std::chrono::seconds(1);           // nothing is shown before this
constexpr auto kInterval = std::chrono::milliseconds(250);  // between two lines
}  // namespace

Progress::Progress(std::string program)
    : program_(std::move(program)), start_(std::chrono::steady_clock::now()),
      terminal_(isatty(STDERR_FILENO)) {}

void Progress::Show(const std::string& what, int64_t done, int64_t total) {
  const auto now = std::chrono::steady_clock::now();
  // The step that reaches the total skips the interval, so a slow run's last line reads 100%; the
  // quiet first second still applies to it.
  if (now - start_ < kQuiet || (shown_ && now - lastShown_ < kInterval && done < total)) return;
  lastShown_ = now;
  shown_ = true;
  // On a terminal the line is erased before it is rewritten, so a shorter one leaves no tail of a
  // longer one.
  std::fprintf(stderr, "%s%s: %s: %lld of %lld (%d%%)%s", terminal_ ? "\r\033[K" : "",
               program_.c_str(), what.c_str(), static_cast<long long>(done),
               static_cast<long long>(total), int(done * 100 / total), terminal_ ? "" : "\n");
  std::fflush(stderr);
}

void Progress::Done() {
  if (shown_ && terminal_) std::fputc('\n', stderr);
  shown_ = false;
}

}  // namespace compare
