// Where the running program's executable is, for the tools that look for
// the texture bundled beside a build.
#pragma once

#include <string>

namespace platform {

// The running program's executable as an absolute path with no symbolic
// links, its folders separated by '/' on every system; empty where the
// system does not say (the browser page).
std::string ProgramFile();

}  // namespace platform
