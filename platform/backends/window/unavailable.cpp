// Built in place of the window backend when SDL2 was not found.
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> OpenWindowBackend(const BackendOptions&, std::string* error) {
  *error = "this build has no window display (it was configured without SDL2)";
  return nullptr;
}

}  // namespace platform
