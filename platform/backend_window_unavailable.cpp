// Built in place of the window backend when SDL2 was not found.
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> OpenWindowBackend(const BackendOptions&, std::string* error) {
  *error = "this build has no window display (SDL2 was not found when it was configured)";
  return nullptr;
}

}  // namespace platform
