// Placeholder until the tracer lands: draws nothing.
#include "render/trace_grid.h"

namespace render {

struct TracerConfig {
  int deliverable;
};

const TracerConfig kTunnel1Tracer{1};
const TracerConfig kTunnel2Tracer{2};
const TracerConfig kTunnel3Tracer{3};
const TracerConfig kTunnel4Tracer{4};
const TracerConfig kTunnel5Tracer{5};

void TraceGrid(double, const TracerConfig&, SegBuffer, SegBuffer, SegBuffer) {}

}  // namespace render
