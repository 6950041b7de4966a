/*
 * Fills the five rows in order, pairing a program's name with its tracer configuration and the
 * three flags that vary.
 */
#include "apps/deliverable.h"

#include "render/recipe.h"

namespace demo {

const Deliverable kDeliverables[5] = {
    {"tunnel1", &render::kTunnel1Tracer, false, true, true},
    {"tunnel2", &render::kTunnel2Tracer, false, true, true},
    {"tunnel3", &render::kTunnel3Tracer, true, false, true},
    {"tunnel4", &render::kTunnel4Tracer, true, false, true},
    {"tunnel5", &render::kTunnel5Tracer, true, false, false},
};

}  // namespace demo
