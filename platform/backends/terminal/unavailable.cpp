// Built in place of the terminal backend when zlib or terminfo was not found.
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> OpenTerminalBackend(const BackendOptions&, std::string* error) {
  *error = "this build has no terminal display (it was configured without zlib or terminfo)";
  return nullptr;
}

}  // namespace platform
