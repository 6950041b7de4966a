// The page's program: every program in one WebAssembly module. The page
// starts it as a shell would start one of them, the program's name as
// argv[0] and the flight's options after it.
#include <cstdio>
#include <string_view>

#include "apps/demo.h"
#include "platform/machine.h"
#include "render/program_table.h"

int main(int argc, char** argv) {
  std::string_view name = argc > 0 ? argv[0] : "";
  name.remove_prefix(name.find_last_of('/') + 1);  // npos + 1 is 0
  for (const render::Program& program : render::kPrograms) {
    if (name == program.name) {
      platform::Exit(demo::RunProgram(program, argc, argv));
    }
  }
  const std::string_view first = render::kPrograms.front().name, last = render::kPrograms.back().name;
  std::fprintf(stderr, "no program is called '%.*s': %.*s ... %.*s\n", int(name.size()), name.data(),
               int(first.size()), first.data(), int(last.size()), last.data());
  return demo::kExitUsage;
}
