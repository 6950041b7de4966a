// The screenshot: the last frame of the flight as a 320 × 200 8-bit indexed
// PNG whose palette is the display's colour table expanded to 8 bits.
#pragma once

#include <memory>
#include <string>

#include "platform/output.h"

namespace platform {

// The screenshot output for `path`; null with a sentence in `error` when no
// file can be written there (checked before the flight).
std::unique_ptr<Output> OpenScreenshot(const std::string& path, std::string* error);

// Writes the screenshot of `display` at `path` at once; false with a sentence
// when it could not be written.
bool WriteScreenshot(const std::string& path, const VirtualDisplay& display, std::string* error);

}  // namespace platform
