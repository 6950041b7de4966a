// tunnel-completion DIR PROGRAM...: writes the bash completion of each
// PROGRAM named, as DIR/PROGRAM, from the option table its --help is made
// from. The build names the programs it installs.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "apps/options.h"
#include "apps/screensaver_options.h"
#include "cli/bash_completion.h"
#include "platform/services/whole_file.h"
#include "tools/compare/options.h"
#if TUNNEL_EXPLORER
#include "tools/explore/options.h"
#endif
#include "tools/texture_options.h"

namespace {

// Every program's command line. A new program adds its line here (and its
// name to the list desktop/CMakeLists.txt completes).
const cli::CommandLine kPrograms[] = {
    demo::CommandLine("tunnel1"),
    demo::CommandLine("tunnel2"),
    demo::CommandLine("tunnel3"),
    demo::CommandLine("tunnel4"),
    demo::CommandLine("tunnel5"),
    texture_tool::kCommandLine,
    compare::kCommandLine,
    screensaver::kCommandLine,
#if TUNNEL_EXPLORER
    tools_explore::CommandLine(),
#endif
};

const cli::CommandLine* Program(std::string_view name) {
  for (const cli::CommandLine& line : kPrograms) {
    if (line.program == name) return &line;
  }
  return nullptr;
}

std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: tunnel-completion DIR PROGRAM...\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const cli::CommandLine* line = Program(argv[i]);
    if (!line) {
      std::fprintf(stderr, "tunnel-completion: no option table for '%s'\n", argv[i]);
      return 2;
    }
    const std::string script = cli::BashCompletion(*line);
    std::string error;
    const std::string path = dir + "/" + argv[i];
    if (!platform::WriteWholeFile(path, AsBytes(script), &error)) {
      std::fprintf(stderr, "tunnel-completion: cannot write %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
