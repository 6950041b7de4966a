// The keyboard as standard input: a key is waiting when a byte can be read.
//
// When standard input is a terminal it is switched to non-canonical, no-echo
// input without flow control (signals stay on, so Ctrl+C is still the
// keyboard break; Ctrl+S and Ctrl+Q are keys) and put back
// by Restore. A process in the background (its group not the terminal's
// foreground group) leaves the terminal alone: its modes are not set, no key
// is waiting and nothing is read, until it is continued in the foreground. Waiting bytes are never read, so the key that ends a flight is
// still there for the shell afterwards. Keys that had to be read with a
// terminal's answers are kept here: they count as waiting, and GiveBack
// puts them back into the terminal's input.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "keyboard_modes.h"  // the system's own, from the folder CMake names

namespace platform {

class StdinKeyboard {
 public:
  StdinKeyboard();
  ~StdinKeyboard();
  StdinKeyboard(const StdinKeyboard&) = delete;
  StdinKeyboard& operator=(const StdinKeyboard&) = delete;

  bool IsTerminal() const { return isTerminal_; }
  // Terminal: a key is kept or a byte can be read. Otherwise readable data, end of file or no
  // usable standard input all count as a key, so a run with no keyboard
  // draws one frame and ends.
  bool KeyWaiting() const;
  // Whether a key is kept (the input itself not looked at).
  bool KeyKept() const { return keptCount_ > 0; }
  // Terminal: throws away the waiting input and the kept keys.
  void Discard();
  // Reads the input waiting now (terminal only).
  std::string ReadWaiting() const;
  // Keys read before they were wanted: waiting from now on.
  void Keep(std::string_view keys);
  // The kept keys, no longer kept (for a reader of typed input).
  std::string TakeKept();
  // Puts the kept keys back into the terminal's input, for whoever reads
  // next, where the system allows it (TIOCSTI). Async-signal-safe; once.
  void GiveBack();
  // Puts the terminal's input modes back as they were found, if they were
  // changed. Async-signal-safe; safe to call more than once.
  void Restore() const;
  // Applies the flight's input modes again (after the program was continued),
  // when the program is in the foreground.
  void Reapply() const;

 private:
  bool isTerminal_ = false;
  KeyboardModes saved_{};
  KeyboardModes flight_{};
  mutable volatile std::sig_atomic_t applied_ = 0;  // the flight's modes are set
  std::string kept_;
  volatile std::sig_atomic_t keptCount_ = 0;  // bytes of kept_ not yet given back
};

}  // namespace platform
