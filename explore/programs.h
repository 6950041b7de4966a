// The five programs as the explorer shows them: each one's renderer and, in
// one line, what it trades for its speed.
#pragma once

#include "render/trace_grid.h"
#include "render/tracer_config.h"

namespace explore {

inline constexpr int kProgramCount = 5;

struct ProgramRow {
  const char* name;                    // "tunnel1" … "tunnel5"
  const render::TracerConfig* tracer;  // the renderer the program draws its frames with
  const char* trade;                   // what sets it apart, for the on-screen display
};

// The row of program `number`, 1 to 5.
const ProgramRow& Program(int number);

}  // namespace explore
