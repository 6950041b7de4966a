// The terminal display on Windows: not built, as it speaks to a POSIX
// terminal (its modes, its size, its answers on standard input).
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> OpenTerminalBackend(const BackendOptions&, std::string* error) {
  *error = "the terminal display is not available on Windows (use --display=window or --display=none)";
  return nullptr;
}

}  // namespace platform
