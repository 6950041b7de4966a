// The page's program: the five programs in one WebAssembly module. The page
// starts it as a shell would start one of them, the program's name as
// argv[0] and the flight's options after it.
#include <cstdio>
#include <string_view>

#include "apps/demo.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  std::string_view name = argc > 0 ? argv[0] : "";
  name.remove_prefix(name.find_last_of('/') + 1);  // npos + 1 is 0
  for (const demo::Deliverable& deliverable : demo::kDeliverables) {
    if (name == deliverable.name) {
      platform::Exit(demo::RunProgram(deliverable, argc, argv));
    }
  }
  std::fprintf(stderr, "no program is called '%.*s': tunnel1 ... tunnel5\n", int(name.size()),
               name.data());
  return demo::kExitUsage;
}
