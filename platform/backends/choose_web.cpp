// Choosing a backend in a browser page, where the one display is the page's
// canvas: auto shows the flight there, none runs headless, and there is no
// window or terminal to open.
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> OpenBackend(DisplayChoice choice, const BackendOptions& options,
                                     std::string* error) {
  switch (choice) {
    case DisplayChoice::Auto:
      return OpenWebBackend(options, error);
    case DisplayChoice::None:
      return OpenNoneBackend(options);
    case DisplayChoice::Window:
    case DisplayChoice::Terminal:
      break;
  }
  *error = "a browser page has no window or terminal display: use --display=auto (the page) "
           "or none";
  return nullptr;
}

}  // namespace platform
