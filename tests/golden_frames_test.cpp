// Whole frames of the five renderers, pinned by their FNV-1a 64 hash.
//
// The texture is a pattern the test builds itself. The frame times are the
// frame loop's: the n-th frame's time is the n-fold sum of 0.02, each sum
// formed with a 64-bit significand and rounded to double.
//
// Set TUNNEL_GOLDEN_PNG_DIR to a directory to have every frame written there
// as a grey PNG (texel value = grey level) for inspection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "timing/rate.h"
#include "platform/outputs/screenshot.h"
#include "render/recipe.h"
#include "render/trace_grid.h"
#include "tests/checker_texture.h"

namespace render {
namespace {

uint64_t Fnv1a64(const uint8_t* bytes, size_t count) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

// Writes `frame` as a screenshot in which texel value v shows as grey v.
void WritePng(const std::string& path, const uint8_t* frame) {
  platform::VirtualDisplay display;
  for (int v = 0; v < 256; ++v) display.colours[v] = {uint8_t(v >> 2), uint8_t(v >> 2), uint8_t(v >> 2)};
  std::copy(frame, frame + platform::kScreenBytes, display.memory.begin());
  std::string error;
  EXPECT_TRUE(platform::WriteScreenshot(path, display, &error)) << error;
}

struct FrameTime {
  int frame;
  double t;
};
// Frames 1, 37, 50, 150, 1000 and 40000: t = 0.02, just above 1 and 3, and
// just below 20 and 800, where the sums have drifted from the decimals.
const FrameTime kFrameTimes[] = {
    {1, 0x1.47ae147ae147bp-6},    {37, 0x1.7ae147ae147b1p-1},   {50, 0x1.0000000000002p+0},
    {150, 0x1.8000000000005p+1},  {1000, 0x1.3ffffffffffa1p+4}, {40000, 0x1.8fffffffff0f7p+9}};
constexpr int kFrameCount = int(std::size(kFrameTimes));

TEST(GoldenFramesTest, FrameTimesAreTheFrameLoopSums) {
  double t = 0;
  int n = 0;
  for (const FrameTime& f : kFrameTimes) {
    while (n < f.frame) {
      t = timing::AdvanceTime(t);
      ++n;
    }
    EXPECT_EQ(t, f.t) << "frame " << f.frame;
  }
}

TEST(GoldenFramesTest, WholeFrames) {
  struct Golden {
    const char* name;
    const TracerConfig* config;
    uint64_t hashes[kFrameCount];  // for kFrameTimes
  };
  const Golden goldens[] = {
      {"tunnel1", &kTunnel1Tracer,
       {0xdde356ad327a5326, 0x052adfca0105ad83, 0x466fa8fe0d16aeae, 0xbbb4e3c6c03e6120,
        0x12d29d041967be7a, 0x0b50100ac0cc2f83}},
      {"tunnel2", &kTunnel2Tracer,
       {0x65cfed04ce34eaf1, 0x213da43350707404, 0xada597e4824ee55e, 0x126a28355f516ccf,
        0xe73e22a44dea7ab6, 0xfa7dc2c10fd7e99c}},
      {"tunnel3", &kTunnel3Tracer,
       {0xdf040623e804d3d5, 0xb9a36b0b8bda627d, 0x18d9d2459093380d, 0x8f5c226b51b7832f,
        0x37bd27886aea9a37, 0xda7690f166e6ba5a}},
      {"tunnel4", &kTunnel4Tracer,
       {0x8a064ff560e640c0, 0x87419509f2bf38d5, 0xcaf869bfee36c667, 0x8570fc0fae0f6024,
        0xb1aaaffd899f4316, 0x282a6e0a7b7dd485}},
      {"tunnel5", &kTunnel5Tracer,
       {0x583fbe08efbbc931, 0xd64ff6d7c44ce5a0, 0x165124a4cc5e057c, 0x48c6b491c9cd00e6,
        0x6c50e94010728f76, 0x24ea4198fef4cf35}},
  };
  const char* pngDir = std::getenv("TUNNEL_GOLDEN_PNG_DIR");
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes);
  for (const Golden& g : goldens) {
    for (int k = 0; k < kFrameCount; ++k) {
      TraceGrid(kFrameTimes[k].t, *g.config, SegBuffer{texture.data()}, SegBuffer{grid.data()},
                SegBuffer{frame.data()});
      const uint64_t hash = Fnv1a64(frame.data(), 64000);
      EXPECT_EQ(hash, g.hashes[k]) << std::hex << std::showbase << g.name << " frame "
                                   << std::dec << kFrameTimes[k].frame << " hashes to " << std::hex << hash;
      if (pngDir) {
        WritePng(std::string(pngDir) + "/" + g.name + "_frame" + std::to_string(kFrameTimes[k].frame) + ".png",
                 frame.data());
      }
    }
  }
}

}  // namespace
}  // namespace render
