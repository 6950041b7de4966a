// Wrapping fixed-point helpers: rounding a real to its low bits, eighths of
// wrapped differences, and the per-half shift of packed coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/fixed_point.h"

namespace render {
namespace {

TEST(FixedPointTest, RoundToLow16) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    uint16_t low;
  };
  const Case cases[] = {
      {5520.64, 5521},
      {-26495.05, 0x9881},
      {-1.0, 0xFFFF},          // wraps, never saturates
      {0.5, 0},                // ties to even
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, 0xFFFE},
      {32768.32, 0x8000},
      {-32768.32, 0x8000},
      {65535.5, 0},            // rounds to 65536
      {65536.0 * 3 + 7, 7},
      {2147483648.0, 0},       // 2^31, beyond a signed 32-bit integer
      {-2147483649.0, 0xFFFF},
      {0x1p40 + 0x12345, 0x2345},
      {-(0x1p52 + 1), 0xFFFF},
      {0x1p60, 0},
      {std::numeric_limits<double>::max(), 0},
      {-0.0, 0},
      {kInf, 0},
      {-kInf, 0},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToLow16(c.v), c.low) << "RoundToLow16(" << c.v << ")";
  }
}

TEST(FixedPointTest, RoundToLow8) {
  struct Case {
    double v;
    uint8_t low;
  };
  const Case cases[] = {{-1.0, 0xFF}, {255.5, 0}, {254.5, 254}, {-103.50000001, 0x98},
                        {0x1p40 + 0x1AB, 0xAB}, {std::nan(""), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToLow8(c.v), c.low) << "RoundToLow8(" << c.v << ")";
  }
}

TEST(FixedPointTest, EighthRoundsTowardsMinusInfinity) {
  struct Case {
    uint16_t p, q, eighth;
  };
  const Case cases[] = {
      {0, 7, 0},       {0, 8, 1},         {0, 0xFFFF, 0xFFFF}, {7, 0, 0xFFFF},
      {9, 0, 0xFFFE},  {0x1000, 0x1100, 0x20},
      {0xFF80, 0x0080, 0x20},    // across the wrap: 100h apart, the short way
      {0x0080, 0xFF80, 0xFFE0},
      {0, 0x7FFF, 0x0FFF},       {0, 0x8000, 0xF000},  // the farthest difference reads negative
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eighth(c.p, c.q), c.eighth) << std::hex << "Eighth(" << c.p << ", " << c.q << ")";
  }
}

TEST(FixedPointTest, EighthOfHalvesPassesNoBitBetweenHalves) {
  struct Case {
    uint32_t v, shifted;
  };
  const Case cases[] = {
      {0xFFFFFF00, 0xFFFFFFE0},  // the borrow example: angle half FFFFh stays FFFFh
      {0x0001FFF8, 0x0000FFFF},  // a set low bit of the angle half does not enter the depth half
      {0x80000008, 0xF0000001},
      {0x00080000, 0x00010000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EighthOfHalves(c.v), c.shifted) << std::hex << c.v;
  }
}

}  // namespace
}  // namespace render
