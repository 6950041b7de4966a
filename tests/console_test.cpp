// Notices on standard error: written at once, unless the display draws over
// standard error; then they wait until the display has given the screen back.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/services/console.h"

namespace {

// A display that draws on the screen standard error writes to, as the
// terminal's does, or not.
class Screen final : public platform::Backend {
 public:
  explicit Screen(bool coversStandardError) : covers_(coversStandardError) {}
  void EnterGraphics(const platform::VirtualDisplay&) override {}
  void LeaveGraphics() override {}
  void Present(const platform::VirtualDisplay&) override {}
  void WaitRefresh() override {}
  platform::DisplayEvents PollEvents() override { return {}; }
  void DiscardKeys() override {}
  void Restore() override {}
  bool CoversStandardError() const override { return covers_; }

 private:
  bool covers_;
};

TEST(Console, NoticesWaitOnlyWhileTheDisplayDrawsOverThem) {
  platform::SetProgramName("tunnel9");
  for (const bool covers : {true, false}) {
    SCOPED_TRACE(covers ? "drawn over" : "beside the display");
    platform::Start(std::make_unique<Screen>(covers));
    testing::internal::CaptureStderr();
    platform::SetVideoMode(platform::VideoMode::Graphics);
    platform::Notice("first");
    platform::Notice("second");
    const std::string during = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    platform::SetVideoMode(platform::VideoMode::Text);
    const std::string text = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    platform::Shutdown();  // after the report
    platform::Notice("third");
    const std::string after = testing::internal::GetCapturedStderr();
    EXPECT_EQ(during, covers ? "" : "tunnel9: first\ntunnel9: second\n");
    EXPECT_EQ(text, "");
    EXPECT_EQ(after, covers ? "tunnel9: first\ntunnel9: second\ntunnel9: third\n" : "tunnel9: third\n");
  }
}

}  // namespace
