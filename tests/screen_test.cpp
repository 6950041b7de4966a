// The screen module: the frame area, the three buffers, running out of memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/machine.h"
#include "screen/screen.h"
#include "tests/scratch.h"

namespace {

// A frame is 320 × 200 = 64000 bytes, so offsets 64000 to 65535 must keep what they held. The
// different fills, 5 and 9, tell an untouched tail from one copied over: a whole-segment copy
// would leave 5 at b[64000].
TEST(Screen, ClearAndCopyCoverTheFrameAreaOnly) {
  std::vector<uint8_t> a(kSegBytes, 5), b(kSegBytes, 9);
  screen::ClearBuffer(SegBuffer{a.data()}, 171);
  EXPECT_EQ(a[0], 171);
  EXPECT_EQ(a[63999], 171);
  EXPECT_EQ(a[64000], 5);
  EXPECT_EQ(a[65535], 5);
  screen::CopyBuffer(SegBuffer{a.data()}, SegBuffer{b.data()});
  EXPECT_EQ(b[0], 171);
  EXPECT_EQ(b[63999], 171);
  EXPECT_EQ(b[64000], 9);
  EXPECT_EQ(b[65535], 9);
}

TEST(Screen, CopyToTheDisplayFillsItsMemory) {
  std::vector<uint8_t> frame(kSegBytes);
  // As 7 is odd, the bytes run through all 256 values before repeating (pixel 37 holds 259 - 256 =
  // 3), so a copy shifted by a few pixels would not match.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7);
  screen::CopyBuffer(SegBuffer{frame.data()}, screen::DisplaySeg);
  EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 64000,
                         platform::Display().memory.begin()));
}

TEST(Screen, GraphicsModeStartsCleared) {
  std::vector<uint8_t> frame(kSegBytes, 44);
  // Without these non-zero pixels the check below could pass on memory that was zero already.
  screen::CopyBuffer(SegBuffer{frame.data()}, screen::DisplaySeg);
  screen::SetVideoMode(platform::VideoMode::Graphics);
  EXPECT_EQ(platform::Display().mode, platform::VideoMode::Graphics);
  for (uint8_t pixel : platform::Display().memory) ASSERT_EQ(pixel, 0);
  screen::SetVideoMode(platform::VideoMode::Text);
}

TEST(Screen, BuffersAreDistinctWholeSegments) {
  ASSERT_EQ(screen::AllocBuffers(), std::nullopt);
  const SegBuffer buffers[] = {screen::TextureSeg, screen::FrameSeg, screen::GridSeg};
  for (const SegBuffer& buffer : buffers) std::fill(buffer.bytes, buffer.bytes + kSegBytes, 0);
  // The marks are all written before any is read, so two buffers sharing memory would show the
  // later mark in place of the earlier.
  screen::TextureSeg[65535] = 1;
  screen::FrameSeg[65535] = 2;
  screen::GridSeg[65535] = 3;
  EXPECT_EQ(screen::TextureSeg[65535], 1);
  EXPECT_EQ(screen::FrameSeg[65535], 2);
  EXPECT_EQ(screen::GridSeg[65535], 3);
  EXPECT_EQ(screen::FrameSeg[0], 0);
}

// Runs out of memory at the n-th block (1-based); counts the attempts.
int g_blocksLeft = 0;
uint8_t* FailingAllocator(std::size_t bytes) {
  // The count is tested before it drops: with 1 left, the first call succeeds and the second
  // returns null, as does every later one.
  if (g_blocksLeft-- <= 0) return nullptr;
  return new uint8_t[bytes];
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each buffer that cannot be obtained is runtime error 203 at its own step,
// and the display is still in the text mode when the line is written.
TEST(Screen, OutOfMemoryIsRuntimeError203BeforeTheModeChanges) {
  const struct {
    int blocksAvailable;
    const char* line;
  } cases[] = {
      {0, "Runtime error 203 at 0001:0001.\n"},
      {1, "Runtime error 203 at 0001:0002.\n"},
      {2, "Runtime error 203 at 0001:0003.\n"},
  };
  for (const auto& c : cases) {
    const std::string out = testing_support::DeathTestFile("screen_203.txt").string();
    // The block runs in a child process, so the redirected stdout and the failing allocator never
    // reach the other tests. The pattern is matched against stderr only, hence the file for
    // stdout.
    EXPECT_EXIT(
        {
          std::freopen(out.c_str(), "w", stdout);
          g_blocksLeft = c.blocksAvailable;
          screen::SetBlockAllocator(FailingAllocator);
          if (auto failure = screen::AllocBuffers()) platform::Fatal(*failure);
          screen::SetVideoMode(platform::VideoMode::Graphics);  // never reached
          std::printf("mode changed\n");
        },
        testing::ExitedWithCode(203), "not enough memory");
    // Comparing the whole file also rules out any output after the error line.
    EXPECT_EQ(ReadFile(out), c.line);
    std::remove(out.c_str());
  }
}

}  // namespace
