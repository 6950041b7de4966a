// What a display lays over the picture composed for a state, and a saved
// picture leaves out: the mark on the pixel the inspector describes, and the
// heat map's legend below a heat map.
#pragma once

#include "explore/compose.h"
#include "explore/state.h"

namespace explore {

// Marks the pixel the inspector describes (pinned, else probed) on the
// picture composed for `state` (MarkPixel): on both halves when split, on
// every tile in the all view.
void MarkInspected(const State& state, Picture* picture);
// The same mark on the exact trace drawn at its own size over the picture
// (`detail`, placed as `place`), which hides the picture's mark: around the
// block of its pixels that the frame pixel covers (MarkBlock).
void MarkInspectedDetail(const State& state, const DetailPlace& place, Picture* detail);

// True when the picture shows a heat map: the heat view, or the all view's
// heat tiles.
bool ShowsHeat(const State& state);

// With ShowsHeat, the picture grown by kLegendHeight rows below it holding
// the heat map's legend (compare::DrawHeatScale), the colour bar from 0 to
// 8+ texels; else the picture as it is.
inline constexpr int kLegendHeight = 44;
void AddHeatLegend(const State& state, Picture* picture);

}  // namespace explore
