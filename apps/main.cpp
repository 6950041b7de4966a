// tunnelN: TUNNEL_NUMBER (1 to 5) picks the program's row.
#include "apps/demo.h"

int main(int argc, char** argv) {
  static_assert(TUNNEL_NUMBER >= 1 && TUNNEL_NUMBER <= 5);
  return demo::RunProgram(demo::kDeliverables[TUNNEL_NUMBER - 1], argc, argv);
}
