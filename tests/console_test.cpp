// Notices wait while the flight is on the display and come out after it.
#include <gtest/gtest.h>

#include "platform/services/console.h"
#include "platform/machine.h"

namespace {

TEST(Console, NoticesAreHeldDuringTheGraphicsModeAndWrittenAfter) {
  platform::SetProgramName("tunnel9");
  testing::internal::CaptureStderr();
  platform::SetVideoMode(platform::VideoMode::Graphics);
  platform::Notice("first");
  platform::Notice("second");
  const std::string during = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  platform::SetVideoMode(platform::VideoMode::Text);
  platform::Notice("third");
  const std::string after = testing::internal::GetCapturedStderr();
  EXPECT_EQ(during, "");
  EXPECT_EQ(after, "tunnel9: first\ntunnel9: second\ntunnel9: third\n");
}

}  // namespace
