#include "platform/services/keyboard.h"

#include <poll.h>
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
  pollfd in{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&in, 1, 0);
  if (ready < 0) return !isTerminal_;
  if (ready == 0) return false;
  if (isTerminal_) return (in.revents & POLLIN) != 0;
  return true;  // data, end of file, hang-up or no usable descriptor
}

void StdinKeyboard::Discard() const {
  if (isTerminal_) tcflush(STDIN_FILENO, TCIFLUSH);
}

void StdinKeyboard::Restore() const {
  if (isTerminal_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

void StdinKeyboard::Reapply() const {
  if (isTerminal_) tcsetattr(STDIN_FILENO, TCSANOW, &flight_);
}

}  // namespace platform
