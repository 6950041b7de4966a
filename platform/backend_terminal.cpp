// Placeholder until the terminal backend lands.
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> OpenTerminalBackend(const BackendOptions&, std::string* error) {
  *error = "the terminal display is not available in this build";
  return nullptr;
}

}  // namespace platform
