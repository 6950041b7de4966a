// scripts/fly as a new user runs it: with neither a display nor a terminal
// it flies nothing (tunnel1 would end after one headless frame) and says
// how to fly headless instead, before it builds anything.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/process.h"

namespace {

TEST(FlyScript, WithNoDisplayAndNoTerminalShowsHowToFlyHeadless) {
  testing_support::ProcessOptions options;
  options.environment = {"DISPLAY=", "WAYLAND_DISPLAY="};  // standard input /dev/null, output a pipe
  options.timeout = std::chrono::milliseconds(20000);
  const auto result = testing_support::RunProcess({"/bin/bash", TUNNEL_SOURCE_DIR "/scripts/fly"}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  for (const char* says : {"no display", "no terminal", "--display=none --frames=", "--screenshot="}) {
    EXPECT_NE(result.err.find(says), std::string::npos) << says << " in:\n" << result.err;
  }
  EXPECT_EQ(result.err.find("FRAME RATE"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("== "), std::string::npos) << "it went on to a step:\n" << result.err;
}

}  // namespace
