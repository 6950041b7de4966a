// WrapDelta: the wrapped difference of two byte coordinates, times 64.
#include <gtest/gtest.h>

#include "render/wrap_delta.h"

namespace render {
namespace {

TEST(WrapDeltaTest, ShortWayRoundTheCircle) {
  struct Case {
    uint16_t from, to;
    int16_t delta;
  };
  const Case cases[] = {
      {0, 1, 64},       {0, 255, -64},    {255, 0, 64},      {0, 127, 8128}, {0, 129, -8128},
      {0, 128, 8192},   {128, 0, 8192},   // half a turn is +128 whichever way
      {10, 14, 256},    {250, 6, 768},    {6, 250, -768},
      {256, 257, 64},   {0x1234, 0xFF35, 64},  // only the low bytes count
      {77, 77, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapDelta(c.from, c.to), c.delta) << "WrapDelta(" << c.from << ", " << c.to << ")";
  }
}

}  // namespace
}  // namespace render
