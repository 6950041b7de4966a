// The main body: start-up order, the frame loop and its limits.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "apps/demo.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "tests/scratch.h"

namespace {

// Atomic because operator new may run on any thread. It only goes up, since frees are not
// subtracted, so a test compares two readings of it.
std::atomic<long> g_allocations{0};

}  // namespace

// Every allocation of the test binary is counted.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t bytes) {
  ++g_allocations;
  // malloc may return null for a size of zero, while operator new must return a real pointer, so
  // zero bytes are asked for as one.
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced too: the compiler may call either, and both have to match the
// malloc above.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Records what the program does to the display; a key is waiting after
// `framesBeforeKey` presented frames, and the display is asked to close after
// `framesBeforeClose`.
struct Recorder final : platform::Backend {
  // Not owned. Null switches recording off, which matters where allocations are counted, as a
  // growing string allocates.
  std::string* log;
  int framesBeforeKey;
  int framesBeforeClose;
  int presented = 0;
  int polls = 0;
  Recorder(std::string* log, int framesBeforeKey, int framesBeforeClose = 1 << 30)
      : log(log), framesBeforeKey(framesBeforeKey), framesBeforeClose(framesBeforeClose) {}
  void EnterGraphics(const platform::VirtualDisplay&) override { Note("graphics "); }
  void LeaveGraphics() override { Note("text "); }
  void Present(const platform::VirtualDisplay&) override {
    ++presented;
    Note("present ");
  }
  void WaitRefresh() override { Note("retrace "); }
  platform::DisplayEvents PollEvents() override {
    ++polls;
    // First whether a key is waiting, then whether to close. With framesBeforeKey 0 the key is
    // there from the first poll; the default of 1 << 30 frames keeps a close request out of reach.
    return {presented >= framesBeforeKey, presented >= framesBeforeClose};
  }
  void DiscardKeys() override {}
  void Restore() override {}
  void Note(const char* event) {
    if (log) *log += event;
  }
};

// Buffers from a fixed pool, filled with a pattern that start-up must clear.
alignas(64) uint8_t g_pool[3][kSegBytes];
// Never reset between tests. The fourth request gets the first block again, refilled, so no more
// than three blocks can be in use at once.
int g_poolNext = 0;
uint8_t* PoolAllocator(std::size_t) {
  uint8_t* block = g_pool[g_poolNext++ % 3];
  std::fill(block, block + kSegBytes, 0xAA);
  return block;
}

class Demo : public testing::TestWithParam<int> {
 protected:
  const render::Program& program() const { return render::kPrograms[size_t(GetParam())]; }
  void StartWith(int framesBeforeKey, bool logging = true, int framesBeforeClose = 1 << 30) {
    auto recorder =
        std::make_unique<Recorder>(logging ? &log_ : nullptr, framesBeforeKey, framesBeforeClose);
    // Taken before the move, which leaves the unique_ptr empty.
    recorder_ = recorder.get();
    platform::Start(std::move(recorder));
    // Must come before StartUp, which takes its buffers from this allocator.
    screen::SetBlockAllocator(PoolAllocator);
    demo::StartUp(program());
  }
  std::string log_;
  Recorder* recorder_ = nullptr;
};

TEST_P(Demo, KeyAlreadyWaitingDrawsExactlyOneFrameAtTime002) {
  StartWith(0);
  // A limit of 0 lets the keyboard end the flight. The key is looked at only after a frame, so one
  // is still drawn.
  const demo::Flight flight = demo::Fly(program(), 0);
  EXPECT_EQ(flight.frames, 1u);
  EXPECT_EQ(flight.time, 0.02);
  EXPECT_EQ(recorder_->presented, 1);
}

TEST_P(Demo, FramesCountsWhatWasPresentedAndRetraceComesFirstInTheFirstTwo) {
  StartWith(3);
  const demo::Flight flight = demo::Fly(program(), 0);
  EXPECT_EQ(flight.frames, 3u);
  // Time advances 0.02 a frame, so three frames end at 0.06.
  EXPECT_EQ(flight.time, 0.06);
  const std::string frames = program().waitsForRetrace ? "retrace present retrace present retrace present "
                                                           : "present present present ";
  EXPECT_EQ(log_, "graphics " + frames);
}

TEST_P(Demo, FrameLimitIgnoresTheKeyboard) {
  StartWith(1);
  EXPECT_EQ(demo::Fly(program(), 5).frames, 5u);
}

// A flight that does not consult the keyboard still handles the display's
// events every frame, and a close request ends it.
TEST_P(Demo, FrameLimitHandlesTheDisplayEveryFrameAndEndsOnAClose) {
  StartWith(1, true, 4);
  EXPECT_EQ(demo::Fly(program(), 10).frames, 4u);
  // Four polls for four frames show that the poll follows the present: polling first, the close
  // would be seen only at a fifth poll.
  EXPECT_EQ(recorder_->polls, 4);
}

TEST_P(Demo, AClosedDisplayEndsAFreeFlightAsAKeyDoes) {
  StartWith(1 << 30, true, 2);
  EXPECT_EQ(demo::Fly(program(), 0).frames, 2u);
}

TEST_P(Demo, StartUpClearsTheFrameAndInTunnel3To5TheGrid) {
  StartWith(0);
  EXPECT_EQ(screen::FrameSeg[0], 0);
  EXPECT_EQ(screen::FrameSeg[63999], 0);
  // The frame is bytes 0 to 63999; this is the first byte past it and keeps the pool's pattern.
  EXPECT_EQ(screen::FrameSeg[64000], 0xAA) << "only the frame area is cleared";
  const uint8_t grid = program().clearsGrid ? 0 : 0xAA;
  EXPECT_EQ(screen::GridSeg[0], grid);
  EXPECT_EQ(screen::GridSeg[63999], grid);
}

TEST_P(Demo, TheFrameLoopAllocatesNothing) {
  StartWith(0, false);
  // A short flight first, so that anything allocated once on first use is not counted.
  demo::Fly(program(), 3);
  const long before = g_allocations;
  demo::Fly(program(), 60);
  EXPECT_EQ(g_allocations - before, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, Demo, testing::Range(0, int(render::kPrograms.size())),
                         [](const testing::TestParamInfo<int>& info) {
                           // googletest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(render::kPrograms[size_t(info.param)].name);
                         });

uint8_t* NoMemory(std::size_t) { return nullptr; }

TEST(DemoStartUp, OutOfMemoryStopsBeforeTheDisplayModeChanges) {
  const std::string out = testing_support::DeathTestFile("demo_203.txt").string();
  // The statement runs in a child process and only its standard error is matched, so standard
  // output goes through a file that the parent reads.
  EXPECT_EXIT(
      {
        std::freopen(out.c_str(), "w", stdout);
        static std::string log;
        platform::Start(std::make_unique<Recorder>(&log, 0));
        screen::SetBlockAllocator(NoMemory);
        demo::StartUp(render::kPrograms[0]);
        std::printf("mode changed\n");  // never reached
      },
      testing::ExitedWithCode(203), "not enough memory for the texture buffer");
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  // Comparing the whole text also proves that the line after StartUp was not printed.
  EXPECT_EQ(text.str(), "Runtime error 203 at 0001:0001.\n");
  std::remove(out.c_str());
}

}  // namespace
