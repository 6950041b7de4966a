#include "platform/services/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

// Whether this process's group is the terminal's foreground group: only then
// is the terminal's keyboard ours to read and its modes ours to set (a
// background job that tried would be stopped with SIGTTIN or SIGTTOU). A
// terminal that is not the process's controlling terminal (tcgetpgrp fails)
// has no job control over it, and counts as its own.
bool InForeground() {
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  return group == -1 || group == getpgrp();
}

}  // namespace

StdinKeyboard::StdinKeyboard() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  isTerminal_ = true;
  flight_ = saved_;
  flight_.c_lflag &= ~tcflag_t(ICANON | ECHO);
  // No flow control: Ctrl+S and Ctrl+Q are keys, and output is never held
  // back by a Ctrl+S typed among the keys.
  flight_.c_iflag &= ~tcflag_t(IXON | IXOFF);
  flight_.c_cc[VMIN] = 1;
  flight_.c_cc[VTIME] = 0;
  Reapply();
}

StdinKeyboard::~StdinKeyboard() { Restore(); }

bool StdinKeyboard::KeyWaiting() const {
  if (KeyKept()) return true;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&in, 1, 0);
  if (ready < 0) return !isTerminal_;
  if (ready == 0) return false;
  if (isTerminal_) {
    if (!(in.revents & POLLIN) || !InForeground()) return false;
    // Asked again: a stop between the first look and the foreground test
    // may have let the shell read that input meanwhile.
    in.revents = 0;
    return poll(&in, 1, 0) == 1 && (in.revents & POLLIN) != 0;
  }
  return true;  // data, end of file, hang-up or no usable descriptor
}

void StdinKeyboard::Discard() {
  keptCount_ = 0;
  if (isTerminal_ && InForeground()) tcflush(STDIN_FILENO, TCIFLUSH);
}

std::string StdinKeyboard::ReadWaiting() const {
  std::string input;
  if (!isTerminal_ || !InForeground()) return input;
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) != 1 || !(in.revents & POLLIN)) return input;
    char buffer[512];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return input;
    input.append(buffer, size_t(n));
  }
}

void StdinKeyboard::GiveBack() {
  const int count = keptCount_;
  keptCount_ = 0;
  for (int i = 0; i < count; ++i) {
    if (ioctl(STDIN_FILENO, TIOCSTI, &kept_[size_t(i)]) != 0) return;
  }
}

void StdinKeyboard::Restore() const {
  if (!applied_) return;
  // The modes set are put back even if the terminal was given to another
  // group meanwhile: with SIGTTOU blocked that is allowed, and not a stop.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  applied_ = 0;
}

void StdinKeyboard::Reapply() const {
  if (isTerminal_ && InForeground() && tcsetattr(STDIN_FILENO, TCSANOW, &flight_) == 0) {
    applied_ = 1;
  }
}

}  // namespace platform
