// Record/Gif: encoding one frame of a recording and writing it to /dev/null,
// as the recording output does for every frame presented; Record/Gif/scale4
// the same at the largest scale, the frames those of bench/recorded_flight.h.
// Counters: the bytes a frame adds to the file, and the frames a second the
// encoder alone would allow.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/recorded_flight.h"
#include "encode/gif.h"

namespace {

void RecordGif(benchmark::State& state, int scale) {
  const bench::RecordedFlight& flight = bench::BundledFlight();
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  encode::GifEncoder encoder(encode::kFrameWidth, encode::kFrameHeight, scale);
  double bytes = 0;
  int n = 0;
  for (auto _ : state) {
    if (!encoder.AddFrame(flight.frames[n].data(), flight.colours)) state.SkipWithError("encoding failed");
    const auto frame = encoder.Bytes();
    if (write(null, frame.data(), frame.size()) != ssize_t(frame.size())) state.SkipWithError("write failed");
    bytes += double(frame.size());
    n = (n + 1) % bench::kRecordedFrames;
  }
  close(null);
  state.counters["bytes_per_frame"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.counters["frames_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(RecordGif, scale1, 1)->Name("Record/Gif");
BENCHMARK_CAPTURE(RecordGif, scale4, 4)->Name("Record/Gif/scale4");

}  // namespace
