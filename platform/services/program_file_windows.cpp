// Windows: the running program's file is not looked for, so the tools take
// no texture from a build tree there (./texmap.pcx and --texture still work).
#include "platform/services/program_file.h"

namespace platform {

std::string ProgramFile() { return {}; }

}  // namespace platform
