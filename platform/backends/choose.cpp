// Choosing a backend.
#include <unistd.h>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> OpenBackend(DisplayChoice choice, const BackendOptions& options,
                                     std::string* error) {
  switch (choice) {
    case DisplayChoice::None:
      return OpenNoneBackend(options);
    case DisplayChoice::Terminal:
      return OpenTerminalBackend(options, error);
    case DisplayChoice::Window:
      return OpenWindowBackend(options, error);
    case DisplayChoice::Auto:
      break;
  }
  // Only Auto gets this far. The reasons a window or terminal could not be opened land in this
  // local string and are dropped, so `error` stays as the caller left it even when the result is
  // the headless backend.
  std::string ignored;
  if (auto window = OpenWindowBackend(options, &ignored)) return window;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (auto terminal = OpenTerminalBackend(options, &ignored)) return terminal;
  }
  return OpenNoneBackend(options);
}

}  // namespace platform
