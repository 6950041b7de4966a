// Terminal/Sixel and Terminal/Kitty: one frame as the picture itself, the
// time and the bytes it takes. Sixel at 320 × 200 and 640 × 400 through the
// project's encoder and through libsixel's (the baseline, given the frame
// already indexed and, at 640 × 400, already scaled); kitty as the 320 × 200
// image the terminal scales. Eight frames of tunnel1's flight, in turn.
#include <benchmark/benchmark.h>
#include <sixel.h>

#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "encode/kitty.h"
#include "encode/sixel.h"

namespace {

using platform::VirtualDisplay;

constexpr int kPictures = 8;

// The pictures are rendered on the first call and kept for the rest of the run, so the three
// benchmarks draw on the same eight frames and later calls cost only the lookup.
const std::vector<VirtualDisplay>& Pictures() {
  static const std::vector<VirtualDisplay> pictures = [] {
    std::vector<VirtualDisplay> all;
    // The times run from 1.0 to 3.1 in steps of 0.3.
    for (int k = 0; k < kPictures; ++k) all.push_back(bench::TunnelDisplay(1.0 + 0.3 * k));
    return all;
  }();
  return pictures;
}

void SixelOurs(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  encode::SixelEncoder encoder;
  size_t bytes = 0;
  int next = 0;
  for (auto _ : state) {
    const VirtualDisplay& picture = Pictures()[next];
    next = (next + 1) % kPictures;
    const std::string_view image = encoder.Encode(picture.memory.data(), picture.colours, width, height);
    bytes += image.size();
    benchmark::DoNotOptimize(image.data());
  }
  // Frames differ in compressed size, so this is the mean over the iterations run, not the size of
  // one frame.
  state.counters["bytes/frame"] = double(bytes) / double(state.iterations());
}
BENCHMARK(SixelOurs)->Name("Terminal/Sixel/Ours")->ArgNames({"width", "height"})
    ->Args({320, 200})->Args({640, 400});

// Output callback for libsixel: it adds up the chunk sizes and drops the data, so the measured
// time holds no copying or writing. `total` is the pointer handed to sixel_output_new, here the
// caller's `bytes`.
int CountBytes(char*, int size, void* total) {
  *static_cast<size_t*>(total) += size_t(size);
  return 0;
}

void SixelLibsixel(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  struct Indexed {
    std::vector<unsigned char> pixels, palette;
  };
  // Indexing, scaling and palette expansion happen here, before the timed loop, so they stay out
  // of libsixel's figure.
  std::vector<Indexed> frames;
  for (const VirtualDisplay& picture : Pictures()) {
    Indexed frame;
    frame.pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Nearest-pixel scaling. Multiplying before the integer division matters, since y / height
        // alone would be 0 for every row. At 640 wide, x = 638 and x = 639 both read source column
        // 319.
        frame.pixels[size_t(y) * width + x] =
            picture.memory[(y * encode::kFrameHeight / height) * encode::kFrameWidth +
                           x * encode::kFrameWidth / width];
      }
    }
    // libsixel takes the palette as three 8-bit values a colour in red, green, blue order, hence
    // the expansion from 6 bits.
    for (const encode::Rgb6& c : picture.colours) {
      for (uint8_t v : {c.r, c.g, c.b}) frame.palette.push_back(encode::Expand6(v));
    }
    frames.push_back(std::move(frame));
  }
  size_t bytes = 0;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, CountBytes, &bytes, nullptr)) ||
      SIXEL_FAILED(sixel_dither_new(&dither, 256, nullptr))) {
    state.SkipWithError("libsixel could not be set up");
    return;
  }
  // PAL8 declares each pixel byte to be a palette index already, which spares libsixel from
  // reducing colours itself.
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  int next = 0;
  for (auto _ : state) {
    Indexed& frame = frames[next];
    next = (next + 1) % kPictures;
    // Each frame brings its own palette, so it must be set before that frame is encoded.
    sixel_dither_set_palette(dither, frame.palette.data());
    sixel_encode(frame.pixels.data(), width, height, 8, dither, output);
  }
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  state.counters["bytes/frame"] = double(bytes) / double(state.iterations());
}
BENCHMARK(SixelLibsixel)->Name("Terminal/Sixel/Libsixel")->ArgNames({"width", "height"})
    ->Args({320, 200})->Args({640, 400});

void Kitty(benchmark::State& state) {
  encode::KittyEncoder encoder;
  size_t bytes = 0;
  int next = 0;
  for (auto _ : state) {
    const VirtualDisplay& picture = Pictures()[next];
    next = (next + 1) % kPictures;
    // The placement is the same in every iteration; only the picture changes.
    const std::string_view image =
        encoder.Encode(picture.memory.data(), picture.colours, encode::KittyPlacement{100, 37, 0, 0});
    bytes += image.size();
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["bytes/frame"] = double(bytes) / double(state.iterations());
}
BENCHMARK(Kitty)->Name("Terminal/Kitty");

}  // namespace
