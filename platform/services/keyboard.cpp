#include "platform/services/keyboard.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

StdinKeyboard::StdinKeyboard() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  isTerminal_ = true;
  flight_ = saved_;
  flight_.c_lflag &= ~tcflag_t(ICANON | ECHO);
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
  if (isTerminal_) return (in.revents & POLLIN) != 0;
  return true;  // data, end of file, hang-up or no usable descriptor
}

void StdinKeyboard::Discard() {
  keptCount_ = 0;
  if (isTerminal_) tcflush(STDIN_FILENO, TCIFLUSH);
}

std::string StdinKeyboard::ReadWaiting() const {
  std::string input;
  if (!isTerminal_) return input;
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
  if (isTerminal_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

void StdinKeyboard::Reapply() const {
  if (isTerminal_) tcsetattr(STDIN_FILENO, TCSANOW, &flight_);
}

}  // namespace platform
