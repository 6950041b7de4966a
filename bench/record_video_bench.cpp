// Record/Mp4 and Record/Webm: encoding and muxing the frames of
// bench/recorded_flight.h as the video recording's thread does, at scale 1
// and 4, with the codec on one thread and on as many as it likes (the
// bytes go to a sink that keeps none, as to a pipe). Beside Record/Gif: the
// same frames, the same counters (the bytes a frame adds to the file, the
// frames a second the encoder alone would allow).
#include <benchmark/benchmark.h>

#include "bench/recorded_flight.h"
#include "encode/video.h"

namespace {

class CountingSink final : public encode::VideoSink {
 public:
  bool Seekable() const override { return false; }
  bool WriteAt(int64_t, std::span<const uint8_t> bytes) override {
    bytes_ += double(bytes.size());
    return true;
  }
  int64_t ReadAt(int64_t, std::span<uint8_t>) override { return -1; }
  double Bytes() const { return bytes_; }

 private:
  double bytes_ = 0;
};

void RecordVideo(benchmark::State& state, encode::VideoFormat format) {
  const int scale = int(state.range(0)), threads = int(state.range(1));
  const bench::RecordedFlight& flight = bench::BundledFlight();
  CountingSink sink;
  encode::VideoEncoder encoder(format, encode::kFrameWidth, encode::kFrameHeight, scale, threads, &sink);
  int n = 0;
  for (auto _ : state) {
    if (!encoder.AddFrame(flight.frames[n].data(), flight.colours)) state.SkipWithError(encoder.Error().c_str());
    n = (n + 1) % bench::kRecordedFrames;
  }
  if (!encoder.End()) state.SkipWithError(encoder.Error().c_str());
  state.counters["bytes_per_frame"] = benchmark::Counter(sink.Bytes(), benchmark::Counter::kAvgIterations);
  state.counters["frames_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: the scale, then the codec's threads (0: all it likes).
void Arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"scale", "threads"})->Args({1, 1})->Args({1, 0})->Args({4, 1})->Args({4, 0});
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(RecordVideo, mp4, encode::VideoFormat::Mp4)->Name("Record/Mp4")->Apply(Arguments);
BENCHMARK_CAPTURE(RecordVideo, webm, encode::VideoFormat::Webm)->Name("Record/Webm")->Apply(Arguments);

}  // namespace
