// Screenshots: the display memory as a 320 × 200 8-bit indexed PNG whose
// palette is the colour table expanded to 8 bits.
//
// The file is written beside its destination under a temporary name and
// renamed over it, so a failure never leaves half a file.
#pragma once

#include <string>

#include "platform/display.h"

namespace platform {

// Checks, before a flight, that a screenshot can later be written at `path`.
bool CanWriteScreenshot(const std::string& path, std::string* error);

// Writes the screenshot; false with a reason when it could not be written.
bool WriteScreenshot(const std::string& path, const VirtualDisplay& display, std::string* error);

}  // namespace platform
