// The keyboard as standard input: a key is waiting when a byte can be read.
//
// When standard input is a terminal it is switched to non-canonical, no-echo
// input (signals stay on, so Ctrl+C is still the keyboard break) and put back
// by Restore. Waiting bytes are never read, so the key that ends a flight is
// still there for the shell afterwards.
#pragma once

#include <termios.h>

namespace platform {

class StdinKeyboard {
 public:
  StdinKeyboard();
  ~StdinKeyboard();
  StdinKeyboard(const StdinKeyboard&) = delete;
  StdinKeyboard& operator=(const StdinKeyboard&) = delete;

  bool IsTerminal() const { return isTerminal_; }
  // Terminal: a byte can be read. Otherwise readable data, end of file or no
  // usable standard input all count as a key, so a run with no keyboard
  // draws one frame and ends.
  bool KeyWaiting() const;
  // Terminal: throws away the waiting input.
  void Discard() const;
  // Puts the terminal's input modes back as they were found.
  // Async-signal-safe; safe to call more than once.
  void Restore() const;
  // Applies the flight's input modes again (after the program was continued).
  void Reapply() const;

 private:
  bool isTerminal_ = false;
  termios saved_{};
  termios flight_{};
};

}  // namespace platform
