#include "render/exact_frame.h"

#include <algorithm>
#include <vector>

#include "render/camera.h"
#include "render/double_rounding.h"
#include "render/exact_rows.h"

#if defined(TUNNEL_HAVE_TBB)
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#endif

namespace render {

namespace {

// The ray's X (or Y) before normalising: screen point p × side / size
// (side 320 across, 200 down), in grid columns (rows) from the forward ray.
// A grid step per pixel of the screen is an exact power of two, so the
// product by its reciprocal is the quotient by the block size exactly.
double RayComponent(const TracerConfig& config, int side, int size, int p, int forward) {
  return double(int64_t(p) * side) / size * (1.0 / config.blockSize) - forward;
}

// Traces rows [first, last) of the frame, a run of pixels at a time, each
// run's texels into its row.
void TraceRows(const Camera& camera, const TracerConfig& config, int width, int height,
               const std::vector<double>& xs, int first, int last, const ExactRowSink& sink) {
  const DoubleRounding rounding;  // the same bits on every processor, on every thread
  const ExactRun run = ChosenExactRunLoops().run;
  std::vector<uint16_t> texels(static_cast<size_t>(width));
  for (int y = first; y < last; ++y) {
    const double rayY = RayComponent(config, 200, height, y, config.forwardRow);
    for (int x = 0; x < width; x += kExactRun) {
      run(camera, config.cellFormat, config.normaliseRays, xs.data() + x, rayY,
          std::min(kExactRun, width - x), texels.data() + x);
    }
    sink(y, texels.data());
  }
}

}  // namespace

void TraceExactFrame(double t, const TracerConfig& config, int width, int height, int threads,
                     const ExactRowSink& sink) {
  if (width < 1 || height < 1 || width > kMaxExactWidth || height > kMaxExactHeight) return;
  Camera camera;
  std::vector<double> xs(static_cast<size_t>(width));  // every row's rays share their X
  {
    const DoubleRounding rounding;
    camera = MakeCamera(config.angleBase, t);
    for (int x = 0; x < width; ++x) xs[size_t(x)] = RayComponent(config, 320, width, x, config.forwardCol);
  }
#if defined(TUNNEL_HAVE_TBB)
  if (threads != 1) {
    // A few rows a task: enough tasks to share among the threads, each long
    // enough that handing them out costs nothing next to tracing them.
    const int grain = std::max(1, 16384 / width);
    const auto trace = [&] {
      tbb::parallel_for(tbb::blocked_range<int>(0, height, grain), [&](const tbb::blocked_range<int>& rows) {
        TraceRows(camera, config, width, height, xs, rows.begin(), rows.end(), sink);
      });
    };
    if (threads <= 0) {
      trace();
    } else {
      tbb::task_arena arena(threads);
      arena.execute(trace);
    }
    return;
  }
#else
  (void)threads;
#endif
  TraceRows(camera, config, width, height, xs, 0, height, sink);
}

void ExactFrameIndices(double t, const TracerConfig& config, SegBuffer texture, int width,
                       int height, int threads, uint8_t* indices) {
  TraceExactFrame(t, config, width, height, threads, [=](int y, const uint16_t* offsets) {
    // The texels' pointer and the width held in locals: the bytes written may
    // alias anything, the closure's copies too, which the loop would read
    // again for every pixel.
    const uint8_t* const texels = texture.bytes;
    const size_t count = size_t(width);
    uint8_t* const row = indices + size_t(y) * count;
#pragma GCC unroll 8
    for (size_t x = 0; x < count; ++x) row[x] = texels[offsets[x]];
  });
}

}  // namespace render
