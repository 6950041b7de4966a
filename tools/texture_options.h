// tunnel-texture's command line: INPUT OUTPUT.pcx, and --help.
#pragma once

#include <string>

#include "cli/option_table.h"

namespace texture_tool {

// The options' table, for --help and the shell completion.
extern const cli::CommandLine kCommandLine;

std::string HelpText();

}  // namespace texture_tool
