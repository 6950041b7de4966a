// The command line. With no arguments a program behaves exactly as it
// always has; the flags only choose where it is shown, how long it flies,
// through which texture, and what is kept of it in files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/option_table.h"

#include "platform/backend.h"
#include "platform/outputs/recording.h"

namespace demo {

struct Options {
  platform::DisplayChoice display = platform::DisplayChoice::Auto;
  uint64_t frameLimit = 0;  // 0: fly until a key is pressed
  std::string screenshot;   // empty: none
  platform::TerminalGraphics terminalGraphics = platform::TerminalGraphics::Auto;
  std::string texture;      // empty: ./texmap.pcx
  platform::RecordingOptions recording;  // path empty: none
};

enum class Command { Fly, Help, Version, Invalid };

// Reads argv into `options`. Invalid comes with a message naming the flag.
Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message);

// The options' table, for --help and the shell completion of `program`.
cli::CommandLine CommandLine(std::string_view program);

std::string HelpText(const std::string& program);

}  // namespace demo
