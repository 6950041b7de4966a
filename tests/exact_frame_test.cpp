// The exact trace at any size against the reference, one ray a pixel in
// plain arithmetic with the standard arctangent: every pixel of small
// traces, sampled pixels of large ones of every aspect, each build of the
// run's loops, and the same picture on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "render/program_table.h"
#include "render/recipe.h"
#include "render/double_rounding.h"
#include "render/exact_frame.h"
#include "render/exact_rows.h"
#include "render/frame_texels.h"
#include "tests/reference_ray.h"

namespace render {
namespace {

const DoubleRounding kRoundToDouble;

std::vector<uint16_t> Trace(double t, const TracerConfig& config, int width, int height, int threads) {
  std::vector<uint16_t> texels(size_t(width) * size_t(height), 0xFFFF);
  TraceExactFrame(t, config, width, height, threads, [&](int y, const uint16_t* row) {
    std::copy(row, row + width, texels.begin() + ptrdiff_t(y) * width);
  });
  return texels;
}

// Times of frames early, late and very late in a flight (the camera
// thousands of texels along), and one where the angles have grown large.
constexpr double kTimes[] = {0.0625, 1.75, 33.5, 4096.25, 1.5e6};

struct Size {
  int width, height;
};

TEST(ExactFrame, EveryPixelOfSmallTracesIsTheReferences) {
  constexpr Size kSizes[] = {{1, 1}, {7, 3}, {97, 61}, {64, 200}, {333, 41}, {400, 300}};
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    for (const double t : kTimes) {
      const Camera camera = MakeCamera(tracer.angleBase, t);
      for (const Size s : kSizes) {
        const std::vector<uint16_t> texels = Trace(t, tracer, s.width, s.height, 0);
        int wrong = 0;
        for (int y = 0; y < s.height; ++y) {
          for (int x = 0; x < s.width; ++x) {
            const uint16_t expected = ReferencePixelTexel(tracer, camera, s.width, s.height, x, y);
            if (texels[size_t(y) * s.width + x] != expected && ++wrong <= 3) {
              ADD_FAILURE() << program.name << " t=" << t << " " << s.width << "×" << s.height << " pixel (" << x
                            << ", " << y << ")";
            }
          }
        }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST(ExactFrame, At320By200ItIsTheExactTrace) {
  for (const Program& row : kPrograms) {
    const TracerConfig config = TracerFor(row.recipe);
    for (const double t : kTimes) {
      TexelOffsets offsets;
      ExactTexelOffsets(t, config, offsets);
      const std::vector<uint16_t> texels = Trace(t, config, 320, 200, 0);
      EXPECT_TRUE(std::equal(texels.begin(), texels.end(), offsets.begin())) << row.name << " t=" << t;
    }
  }
}

TEST(ExactFrame, SampledPixelsOfLargeTracesAreTheReferences) {
  constexpr Size kSizes[] = {{1920, 1080}, {2880, 2160}, {3840, 2160}, {1080, 1920}, {7680, 4320}, {5000, 7}};
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    for (const double t : {1.75, 4096.25}) {
      const Camera camera = MakeCamera(tracer.angleBase, t);
      for (const Size s : kSizes) {
        // Checked row by row as the rows come (a frame of 7680 × 4320 is
        // kept nowhere): a few pixels of every row, 4000 or more in all.
        const int perRow = std::max(2, 4000 / s.height);
        std::atomic<int> wrong = 0, rows = 0;
        TraceExactFrame(t, tracer, s.width, s.height, 0, [&](int y, const uint16_t* texels) {
          const DoubleRounding rounding;  // on the tracing thread too
          for (int k = 0; k < perRow; ++k) {
            const int x = int((int64_t(y) * 7919 + int64_t(k) * 104729) % s.width);
            wrong += texels[x] != ReferencePixelTexel(tracer, camera, s.width, s.height, x, y);
          }
          ++rows;
        });
        EXPECT_EQ(rows, s.height);
        EXPECT_EQ(wrong, 0) << program.name << " t=" << t << " " << s.width << "×" << s.height;
      }
    }
  }
}

TEST(ExactFrame, EveryBuildOfTheRunGivesTheSameTexels) {
  // A run of rays across the screen and beyond it, and rays along the axis
  // (at t = 0 the forward ray meets no wall).
  double xs[kExactRun];
  for (int k = 0; k < kExactRun; ++k) xs[k] = k * 0.1875 - 24;
  xs[7] = 0;
  for (const Program& program : kPrograms) {
    const TracerConfig tracer = TracerFor(program.recipe);
    for (const double t : {0.0, 1.75, 1.5e6}) {
      const Camera camera = MakeCamera(tracer.angleBase, t);
      for (const double y : {0.0, -12.5, 13.0}) {
        std::vector<uint16_t> expected(kExactRun);
        for (int k = 0; k < kExactRun; ++k) {
          expected[k] = ExactTexel(tracer.cellFormat, ReferenceWall(tracer, camera, xs[k] + tracer.forwardCol,
                                                                     y + tracer.forwardRow));
        }
        for (const ExactRunLoops& loops : ExactRunLoopsHere()) {
          std::vector<uint16_t> texels(kExactRun, 0xFFFF);
          loops.run(camera, tracer.cellFormat, tracer.normaliseRays, xs, y, kExactRun, texels.data());
          EXPECT_EQ(texels, expected) << loops.name << " " << program.name << " t=" << t << " y=" << y;
        }
      }
    }
  }
}

TEST(ExactFrame, TheThreadsDoNotChangeThePicture) {
  const TracerConfig config = TracerFor(kPrograms[2].recipe);
  const std::vector<uint16_t> one = Trace(33.5, config, 1283, 727, 1);
  for (const int threads : {2, 3, 4, 0}) EXPECT_EQ(Trace(33.5, config, 1283, 727, threads), one) << threads;
}

TEST(ExactFrame, ASizeOutOfBoundsTracesNothing) {
  for (const Size s : {Size{0, 10}, Size{10, 0}, Size{kMaxExactWidth + 1, 2}, Size{2, kMaxExactHeight + 1}}) {
    int rows = 0;
    TraceExactFrame(1.75, TracerFor(kPrograms[0].recipe), s.width, s.height, 0, [&](int, const uint16_t*) { ++rows; });
    EXPECT_EQ(rows, 0);
  }
}

TEST(ExactFrame, IndicesAreTheTexturesTexels) {
  std::vector<uint8_t> texture(kSegBytes);
  for (size_t k = 0; k < texture.size(); ++k) texture[k] = uint8_t(k * 7 + (k >> 8));
  const TracerConfig config = TracerFor(kPrograms[1].recipe);
  const std::vector<uint16_t> texels = Trace(1.75, config, 300, 170, 0);
  std::vector<uint8_t> indices(300 * 170);
  ExactFrameIndices(1.75, config, SegBuffer{texture.data()}, 300, 170, 0, indices.data());
  for (size_t p = 0; p < indices.size(); ++p) ASSERT_EQ(indices[p], texture[texels[p]]) << p;
}

}  // namespace
}  // namespace render
