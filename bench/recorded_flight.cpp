/*
 * Renders the flight on the first call and keeps it in a function-local static, so later callers
 * share the same frames and colours.
 */
#include "bench/recorded_flight.h"

#include <cstdlib>

#include "bench/bench_frames.h"  // FrameTime
#include "pcx/pcx.h"
#include "render/program_table.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "render/trace_grid.h"

namespace bench {

const RecordedFlight& BundledFlight() {
  static const RecordedFlight flight = [] {
    RecordedFlight f;
    std::vector<uint8_t> texture(kSegBytes), grid(kSegBytes), frame(kSegBytes);
    if (pcx::LoadPcx(TUNNEL_SOURCE_DIR "/assets/texmap.pcx", SegBuffer{texture.data()})) std::abort();
    // Has to run between the load and the copy below: it adds the shades to the palette in place,
    // and colours copied earlier would lack them.
    render::BuildShades(pcx::Palette);
    for (int i = 0; i < 256; ++i) f.colours[i] = {pcx::Palette[i].red, pcx::Palette[i].green, pcx::Palette[i].blue};
    for (int n = 0; n < kRecordedFrames; ++n) {
      // Frame numbers run 1, 26, 51 and so on, up to 1576 for n = 63.
      render::TraceGrid(FrameTime(1 + n * kFrameStep), render::TracerFor(render::kPrograms[0].recipe),
                        SegBuffer{texture.data()}, SegBuffer{grid.data()}, SegBuffer{frame.data()});
      // The buffer spans a whole segment and is reused each round, so just the picture's pixels
      // are copied out.
      f.frames.emplace_back(frame.begin(), frame.begin() + encode::kFramePixels);
    }
    return f;
  }();
  return flight;
}

}  // namespace bench
