// Pacing the refresh: telling a display that keeps vsync from one that does
// not, and the clock's own refreshes.
#include "platform/backends/window/refresh.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

constexpr int64_t kMs = 1'000'000;  // nanoseconds

// Feeds presents `gaps` apart (ms) to a 60 Hz pacer; the pacer's verdict.
bool SynchronisedAfter(const std::vector<double>& gaps) {
  RefreshPacer pacer(60);
  int64_t now = 1000 * kMs;
  pacer.Presented(now);
  for (double gap : gaps) {
    now += int64_t(gap * kMs);
    pacer.Presented(now);
  }
  return pacer.Synchronised();
}

std::vector<double> Repeat(std::vector<double> pattern, int times) {
  std::vector<double> gaps;
  for (int i = 0; i < times; ++i) gaps.insert(gaps.end(), pattern.begin(), pattern.end());
  return gaps;
}

TEST(WindowRefresh, KeptVsyncStaysSynchronised) {
  struct Case {
    const char* what;
    std::vector<double> gaps;
  } cases[] = {
      {"every refresh", Repeat({16.7}, 1000)},
      {"a little early now and then", Repeat({16.7, 16.7, 15.0, 18.4}, 250)},
      {"frames that take two refreshes", Repeat({33.3}, 500)},
      {"a queue of three filled at the start",
       [] {
         std::vector<double> g{0.1, 0.1, 0.1};
         auto rest = Repeat({16.7}, 500);
         g.insert(g.end(), rest.begin(), rest.end());
         return g;
       }()},
      {"a glitch now and then", Repeat({16.7, 16.7, 16.7, 16.7, 16.7, 16.7, 16.7, 1.0}, 200)},
      {"seven fast presents at once", Repeat({1.0}, 7)},
  };
  for (const Case& c : cases) EXPECT_TRUE(SynchronisedAfter(c.gaps)) << c.what;
}

TEST(WindowRefresh, PresentsFasterThanTheRefreshEndSynchronisation) {
  struct Case {
    const char* what;
    std::vector<double> gaps;
  } cases[] = {
      {"no wait at all", Repeat({0.5}, 8)},
      {"twice the refresh rate", Repeat({8.3}, 20)},
      {"just under three quarters of a period", Repeat({12.4}, 20)},
      {"mostly fast", Repeat({2.0, 2.0, 16.7}, 20)},
  };
  for (const Case& c : cases) EXPECT_FALSE(SynchronisedAfter(c.gaps)) << c.what;

  // For good: kept presents afterwards do not bring it back.
  std::vector<double> gaps = Repeat({0.5}, 8);
  const auto kept = Repeat({16.7}, 100);
  gaps.insert(gaps.end(), kept.begin(), kept.end());
  EXPECT_FALSE(SynchronisedAfter(gaps));
}

TEST(WindowRefresh, ClockRefreshesAtWholePeriods) {
  RefreshPacer pacer(50);  // 20 ms
  EXPECT_EQ(pacer.Period(), 20 * kMs);
  EXPECT_EQ(pacer.NextRefresh(0), 20 * kMs);
  EXPECT_EQ(pacer.NextRefresh(20 * kMs - 1), 20 * kMs);
  EXPECT_EQ(pacer.NextRefresh(20 * kMs), 40 * kMs);  // during one: the start of the next
  EXPECT_EQ(pacer.NextRefresh(1'000'000 * kMs + 5), 1'000'020 * kMs);

  EXPECT_EQ(RefreshPacer(0).Period(), 1'000'000'000 / 60);  // the display does not say
  EXPECT_EQ(RefreshPacer(144).Period(), 1'000'000'000 / 144);
}

}  // namespace
}  // namespace platform
