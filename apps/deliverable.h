// The five programs' rows: what sets each one apart. Everything else about
// them is the one main body in demo.cpp.
#pragma once

#include "render/trace_grid.h"

namespace demo {

struct Deliverable {
  const char* name;
  const render::TracerConfig* tracer;  // grid, rays, camera, cells and block interpolator
  bool clearsGrid;        // GridSeg is cleared to colour 0 before the flight, as well as FrameSeg
  bool waitsForRetrace;   // each frame is presented at the start of a vertical retrace
  bool printsWrapDelta;   // the report's second line, "test" and WrapDelta(0, 1)
};

// tunnel1 .. tunnel5, in order.
extern const Deliverable kDeliverables[5];

}  // namespace demo
