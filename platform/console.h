// Console text: report lines on standard output.
#pragma once

#include <string_view>

namespace platform {

// Writes one line and its line end to standard output, flushed at once.
void WriteLine(std::string_view text);

}  // namespace platform
