// One desktop, shown by SDL's one driver for it (on Windows, DISPLAY is
// Wine's business).
#include "platform/backends/window/desktop.h"

namespace platform {

bool FindDesktop(Desktop*, std::string*) { return true; }

}  // namespace platform
