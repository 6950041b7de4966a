// tunnel-explore's command line: one table of its options (name, how its
// value is read, the words it may be, help), the explorer's start
// (explore/start_options.h) and then the machine's, from which the parser,
// --help and the shell completion are made.
#pragma once

#include <cstdint>
#include <string>

#include "cli/option_table.h"
#include "explore/start_options.h"
#include "explore/state.h"
#include "platform/backend.h"

namespace tools_explore {

// The table as the shell completion reads it: a value with words is one of
// them, a FILE a file name, any other value free.
cli::CommandLine CommandLine();

struct Options {
  // The state the explorer starts in: by default the exact trace at the display's size.
  explore::State state = explore::DefaultStart();
  std::string texture;   // empty: ./texmap.pcx, else the installed or bundled texture
  platform::DisplayChoice display = platform::DisplayChoice::Auto;
  platform::TerminalGraphics terminalGraphics = platform::TerminalGraphics::Auto;
  int64_t frames = 0;      // pictures to show before ending; 0: until the user quits
  std::string screenshot;  // empty: none
  std::string record;      // --record: the frames played, FILE.gif, .mp4 or .webm; empty: none
};

enum class Command { Explore, Help, Version, Invalid };

// Reads argv into `options`; Invalid with a message naming the option.
Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message);

// --help: the usage, the options from the table and the keys from the key table.
std::string HelpText();

}  // namespace tools_explore
