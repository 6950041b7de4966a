// Record/Gif: encoding one frame of a recording and writing it to /dev/null,
// as the recording output does for every frame presented; Record/Gif/scale4
// the same at the largest scale. A GIF's size and speed depend on the
// picture, so the frames are tunnel1's through the bundled texture, every
// kFrameStep-th of its first kRecordedFrames × kFrameStep: the close walls
// and the long views of a whole flight. Counters: the bytes a frame adds to
// the file, and the frames a second the encoder alone would allow.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "apps/deliverable.h"
#include "bench/bench_frames.h"  // FrameTime
#include "encode/gif.h"
#include "pcx/pcx.h"
#include "render/shades.h"
#include "render/trace_grid.h"

namespace {

constexpr int kRecordedFrames = 64;
constexpr int kFrameStep = 25;

struct Flight {
  std::vector<std::vector<uint8_t>> frames;
  encode::ColourTable colours{};
};

const Flight& BundledFlight() {
  static const Flight flight = [] {
    Flight f;
    std::vector<uint8_t> texture(kSegBytes), grid(kSegBytes), frame(kSegBytes);
    if (pcx::LoadPcx(TUNNEL_SOURCE_DIR "/assets/texmap.pcx", SegBuffer{texture.data()})) std::abort();
    render::BuildShades(pcx::Palette);
    for (int i = 0; i < 256; ++i) f.colours[i] = {pcx::Palette[i].red, pcx::Palette[i].green, pcx::Palette[i].blue};
    for (int n = 0; n < kRecordedFrames; ++n) {
      render::TraceGrid(bench::FrameTime(1 + n * kFrameStep), *demo::kDeliverables[0].tracer,
                        SegBuffer{texture.data()}, SegBuffer{grid.data()}, SegBuffer{frame.data()});
      f.frames.emplace_back(frame.begin(), frame.begin() + encode::kFramePixels);
    }
    return f;
  }();
  return flight;
}

void RecordGif(benchmark::State& state, int scale) {
  const Flight& flight = BundledFlight();
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  encode::GifEncoder encoder(encode::kFrameWidth, encode::kFrameHeight, scale);
  double bytes = 0;
  int n = 0;
  for (auto _ : state) {
    if (!encoder.AddFrame(flight.frames[n].data(), flight.colours)) state.SkipWithError("encoding failed");
    const auto frame = encoder.Bytes();
    if (write(null, frame.data(), frame.size()) != ssize_t(frame.size())) state.SkipWithError("write failed");
    bytes += double(frame.size());
    n = (n + 1) % kRecordedFrames;
  }
  close(null);
  state.counters["bytes_per_frame"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.counters["frames_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(RecordGif, scale1, 1)->Name("Record/Gif");
BENCHMARK_CAPTURE(RecordGif, scale4, 4)->Name("Record/Gif/scale4");

}  // namespace
