// The keys in a terminal's input bytes, as typed input events.
//
// A character is its UTF-8 sequence; the named keys are the sequences
// terminals send for them (CSI and SS3: arrows, Home/End, Insert/Delete,
// PageUp/PageDown, F1 … F12, with xterm's modifier parameter, and Shift+Tab);
// 0x7F and 0x08 are Backspace, CR and LF Enter, other control bytes Ctrl with
// their letter; Escape before a character is Alt with it. An Escape alone
// cannot be told from the start of a sequence until a moment has passed with
// nothing after it: the decoder holds it (and any unfinished sequence) until
// Flush is called at or after HeldUntil. Sequences it does not know (and
// terminal answers among keys) are dropped whole. A UTF-8 sequence that is
// broken (a lead byte without its continuation bytes, an overlong form, a
// surrogate) or cut short for good costs only its own bytes: the key after
// it (a Latin-1 or 8-bit meta terminal's Alt+e, 0xE5, then q) still comes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/events.h"

namespace platform {

// How long an Escape waits for the rest of a sequence (ns): a terminal sends
// a sequence in one write, a person does not type Alt that fast.
inline constexpr int64_t kEscapeWaitNs = 50'000'000;

class KeyDecoder {
 public:
  // Decodes `bytes` read at `now` (monotonic ns), appending the keys they
  // complete.
  void Feed(std::string_view bytes, int64_t now, std::vector<input::Event>* events);
  // The held bytes as keys when their moment has passed at `now`.
  void Flush(int64_t now, std::vector<input::Event>* events);
  // When the held bytes must be flushed (monotonic ns); 0 when none are held.
  int64_t HeldUntil() const { return held_.empty() ? 0 : heldSince_ + kEscapeWaitNs; }

 private:
  // Decodes from the front of held_ what can be; with `final`, what is
  // unfinished is taken as it stands. Returns the bytes taken.
  size_t Decode(bool final, std::vector<input::Event>* events);

  std::string held_;
  int64_t heldSince_ = 0;
};

}  // namespace platform
