// TUNNEL_SIMD: the names it takes, the refusal of any other, and the
// programs' frames, which no cap may change.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

#include "cpu/simd.h"
#include "tests/process.h"

namespace {

using cpu::Simd;
using testing_support::ProcessOptions;
using testing_support::ProgramPath;
using testing_support::RunProcess;

// The match is exact: another case, a mere prefix or a trailing space names no level. Accepted
// names must also survive the way back through SimdName.
TEST(SimdCap, NamesAndTheirLevels) {
  const struct {
    const char* text;
    std::optional<Simd> level;
  } cases[] = {{"avx512", Simd::kAvx512}, {"avx2", Simd::kAvx2}, {"sse2", Simd::kSse2},
               {"none", Simd::kNone},     {"AVX2", std::nullopt}, {"avx", std::nullopt},
               {"sse2 ", std::nullopt},   {"", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(cpu::ParseSimd(c.text), c.level) << '"' << c.text << '"';
    if (c.level) {
      EXPECT_STREQ(cpu::SimdName(*c.level), c.text);
    }
  }
}

// An empty value counts as unset here, although ParseSimd finds no level in it.
TEST(SimdCap, OnlyAValueNamingNoLevelIsAProblem) {
  const struct {
    const char* value;  // nullptr: unset
    bool problem;
  } cases[] = {{nullptr, false}, {"", false}, {"sse2", false}, {"avx3", true}, {"None", true}};
  for (const auto& c : cases) {
    // SimdCapProblem takes no argument, so the value reaches it through this process's
    // environment. The cases run in one process, so the answer has to follow each change.
    testing_support::SetEnvironment("TUNNEL_SIMD", c.value);
    const auto problem = cpu::SimdCapProblem();
    EXPECT_EQ(problem.has_value(), c.problem) << (c.value ? c.value : "(unset)");
    if (problem) {
      EXPECT_NE(problem->find(c.value), std::string::npos) << *problem;
    }
  }
  // Leaves the variable unset for whatever runs next in this process.
  testing_support::SetEnvironment("TUNNEL_SIMD", nullptr);
}

TEST(SimdCap, AProgramRefusesAnUnknownCapBeforeAnythingIsDrawn) {
  ProcessOptions options;
  options.environment = {"TUNNEL_SIMD=avx3"};
  const auto result = RunProcess({ProgramPath(1), "--display=none"}, options);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("TUNNEL_SIMD=avx3"), std::string::npos) << result.err;
}

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The last frame of a short flight of each program, as a screenshot, under
// every cap: the same bytes as with none.
TEST(SimdCap, EveryCapDrawsTheSameFrames) {
  for (int program = 1; program <= 5; ++program) {
    // Starts empty for each program, so a program is compared only with itself. Its avx512 shot
    // becomes the reference for the other three caps.
    std::string first;
    for (const char* cap : {"avx512", "avx2", "sse2", "none"}) {
      // Named for this process: the suites of other builds run beside it.
      const std::string path =
          testing::TempDir() + "cap-" + cap + "-" + std::to_string(::getpid()) + ".png";
      ProcessOptions options;
      options.environment = {std::string("TUNNEL_SIMD=") + cap};
      const auto result = RunProcess(
          {ProgramPath(program), "--display=none", "--frames=5", "--screenshot=" + path}, options);
      ASSERT_EQ(result.exitCode, 0) << "tunnel" << program << " " << cap << ": " << result.err;
      const std::string shot = Contents(path);
      // Removed before the checks, so a failed one leaves no file. The name lacks the program
      // number, so a leftover could otherwise pass for the next program's shot.
      std::remove(path.c_str());
      ASSERT_FALSE(shot.empty()) << path;
      // Empty means no reference yet, which is unambiguous because an empty shot has already ended
      // the test above.
      if (first.empty()) {
        first = shot;
      } else {
        EXPECT_EQ(shot, first) << "tunnel" << program << " under TUNNEL_SIMD=" << cap;
      }
    }
  }
}

}  // namespace
