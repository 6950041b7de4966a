// tunnel-completion DIR PROGRAM...: writes the bash completion of each
// PROGRAM named, as DIR/PROGRAM, from the option table its --help is made
// from. The build names the programs it installs.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "apps/options.h"
#include "apps/screensaver_options.h"
#include "cli/bash_completion.h"
#include "platform/services/whole_file.h"
#include "render/program_table.h"
#include "tools/compare/options.h"
#if TUNNEL_EXPLORER
#include "tools/explore/options.h"
#endif
#include "tools/texture_options.h"

namespace {

// The tools' command lines; the programs' are made from their rows' names.
// A new tool adds its line here (and its name to the list
// desktop/CMakeLists.txt completes).
const cli::CommandLine kTools[] = {
    texture_tool::kCommandLine,
    compare::kCommandLine,
    screensaver::kCommandLine,
#if TUNNEL_EXPLORER
    tools_explore::CommandLine(),
#endif
};

std::optional<cli::CommandLine> CommandLineOf(std::string_view name) {
  for (const render::Program& program : render::kPrograms) {
    if (program.name == name) return demo::CommandLine(program.name);
  }
  for (const cli::CommandLine& line : kTools) {
    if (line.program == name) return line;
  }
  return std::nullopt;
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
    const std::optional<cli::CommandLine> line = CommandLineOf(argv[i]);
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
