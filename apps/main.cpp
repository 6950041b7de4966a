// tunnelN: TUNNEL_NUMBER (1 to 5) picks the program's row.
#include "apps/demo.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  static_assert(TUNNEL_NUMBER >= 1 && TUNNEL_NUMBER <= 5);
  platform::Exit(demo::RunProgram(demo::kDeliverables[TUNNEL_NUMBER - 1], argc, argv));
}
