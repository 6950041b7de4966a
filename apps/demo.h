// The one main body of the five programs: start-up, the frame loop, the
// frame rate and the report.
#pragma once

#include <cstdint>
#include <string>

#include "apps/texture_choice.h"
#include "render/program_table.h"

namespace demo {

inline constexpr int kExitBreak = 255;      // a keyboard break ended the flight
inline constexpr int kExitNoDisplay = 1;    // the display asked for cannot be opened
inline constexpr int kExitUsage = 2;        // a bad option, an unreadable texture, a screenshot or recording that cannot be written, or lost standard output

// The whole program: options, start-up, flight, report. Returns the exit
// code, for the machine to end the program with; a fatal error ends it here.
int RunProgram(const render::Program& program, int argc, const char* const* argv);

// Start-up from the buffers on: obtains them, enters the graphics mode,
// loads the texture and its shaded palette and clears the buffers. A buffer
// or a texture that cannot be had ends the program through the fatal error.
// A missing ./texmap.pcx is said on standard error (at once where the
// display does not draw over it, else after the report) and in the
// display's title ("texmap.pcx not found: flying black").
void StartUp(const render::Program& program, const TextureChoice& texture = {});

struct Flight {
  uint64_t frames = 0;  // frames presented; does not wrap
  double time = 0;      // the animation time of the last frame
};

// The frame loop: traces, presents and counts frames until a key is waiting
// after a frame, or, with frameLimit > 0, after the frameLimit-th frame (or
// a keyboard break, or a close of the display). At least one frame is drawn.
Flight Fly(const render::Program& program, uint64_t frameLimit);

}  // namespace demo
