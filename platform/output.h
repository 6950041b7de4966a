// The interface every output implements: something that records the flight
// in a file beside the display that shows it: a screenshot, a recording.
//
// Outputs are made before the flight, so that a file which cannot be written
// is refused before anything is shown. The machine hands each output every
// complete frame and, when the flight is over, tells it to finish; on a way
// out without a finish it abandons it. A file is written whole or not at all.
#pragma once

#include <string>

#include "platform/display.h"

namespace platform {

class Output {
 public:
  virtual ~Output() = default;

  // The display memory holds a complete frame (called after the backend has
  // been given it).
  virtual void Frame(const VirtualDisplay& display) = 0;
  // True when the output cannot take another frame without holding the
  // flight up (a recording's encoder far behind): the flight then ends as
  // if a key were pressed.
  virtual bool Full() const { return false; }
  // The flight is over and `display` shows its last frame: completes the
  // file. False with a sentence for the user when it could not be written;
  // nothing is left behind then.
  virtual bool Finish(const VirtualDisplay& display, std::string* error) = 0;
  // The program ends without a finish (a fatal error): removes what was
  // begun. (On an ending signal the machine removes every temporary file
  // itself: see WholeFile.)
  virtual void Abandon() = 0;
};

}  // namespace platform
