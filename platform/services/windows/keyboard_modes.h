// The keyboard's input modes as the system keeps them: a console's input
// mode flags (a DWORD).
#pragma once

namespace platform {
using KeyboardModes = unsigned long;
}
