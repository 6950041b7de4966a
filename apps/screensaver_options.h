// tunnel-screensaver's command line, in the conventions of xscreensaver's
// hacks: single-dash options (the double-dash spellings are taken too) whose
// values follow as the next argument.
#pragma once

#include <cstdint>
#include <string>

#include "cli/option_table.h"

namespace screensaver {

inline constexpr int kDefaultCycleSeconds = 60;

// Whose camera each program flies: the swinging one, which keeps looking
// down the tunnel, or its own (tunnel1, tunnel2 and tunnel4 turn to the wall).
enum class Camera { Swing, Own };

struct Options {
  bool root = false;        // -root: the screen's (virtual) root window
  uint64_t windowId = 0;    // -window-id: that X window; 0: none named
  bool showRate = false;    // -fps
  bool exact = false;       // -exact: the exact trace at the window's own pixels
  int cycleSeconds = kDefaultCycleSeconds;  // each program's turn
  Camera camera = Camera::Swing;            // -camera
  std::string texture;      // -texture; empty: the installed texture
};

enum class Command { Run, Help, Version, Invalid };

// Reads argv into `options`. Invalid comes with a message naming the option.
Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message);

// An X window id as xscreensaver writes it: decimal, or hexadecimal after
// 0x. False for anything else, and for 0.
bool ParseWindowId(const std::string& text, uint64_t* id);

// The options' table, for --help and the shell completion.
extern const cli::CommandLine kCommandLine;

std::string HelpText();

}  // namespace screensaver
