// Bash completion made from a program's option table: a file for
// bash-completion's completions folder, named after the program, that
// completes the option names, the words an option takes and file names
// where the option (or an operand) is a file.
#pragma once

#include <string>

#include "cli/option_table.h"

namespace cli {

// The script, which needs bash-completion's _init_completion and _filedir.
std::string BashCompletion(const CommandLine& line);

}  // namespace cli
