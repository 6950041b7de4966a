// tunnelN: the build makes one for each row of the programs' table, named
// TUNNEL_NAME, the TUNNEL_NUMBER-th of TUNNEL_PROGRAM_COUNT rows it read.
#include "apps/demo.h"
#include "platform/machine.h"

static_assert(render::kPrograms.size() == TUNNEL_PROGRAM_COUNT,
              "apps/CMakeLists.txt reads every row's name from its line '.name = \"...\",'");
static_assert(render::kPrograms[TUNNEL_NUMBER - 1].name == TUNNEL_NAME);

int main(int argc, char** argv) {
  platform::Exit(demo::RunProgram(render::kPrograms[TUNNEL_NUMBER - 1], argc, argv));
}
