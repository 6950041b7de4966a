// The keyboard's input modes as the system keeps them: a terminal's settings.
#pragma once

#include <termios.h>

namespace platform {
using KeyboardModes = termios;
}
