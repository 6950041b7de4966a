/*
 * Ends the program on a failure, restoring the display before reporting.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/machine.h"

namespace platform {

std::string RuntimeErrorLine(int code, CodeLocation where) {
  char line[48];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", code, where.module,
                where.step);
  return line;
}

void FatalError(int code, CodeLocation where, const std::string& reason) {
  // Comes first because it also stops notices being held, which the reason below relies on.
  Shutdown();
  std::fflush(stdout);
  std::printf("%s\n", RuntimeErrorLine(code, where).c_str());
  std::fflush(stdout);
  if (!reason.empty()) Notice(reason);
  // Skips exit handlers and stdio flushing, hence the explicit flush above.
  std::_Exit(code);
}

}  // namespace platform
