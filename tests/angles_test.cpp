// The tracer's real-valued helpers: exact constants and tie rules.
#include <gtest/gtest.h>

#include <cmath>

#include "render/angles.h"
#include "render/double_rounding.h"

namespace render {
namespace {

// The helpers round each operation once, to a double, as inside TraceCells.
const DoubleRounding kRoundToDouble;

TEST(AnglesTest, ArcTan2) {
  struct Case {
    double y, x, angle;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0},
      {-0.0, -0.0, 0.0},
      {0.0, -1.0, 3.141592653589793},
      {-0.0, -1.0, 3.141592653589793},  // a zero ordinate never gives −π
      {1e-300, -1.0, 3.141592653589793},
      {-3.0, -4.0, -2.498091544796509},
      {1.0, 0.0, 1.570781},  // the quarter turn is 1.570781, not π/2
      {-1.0, 0.0, -1.570781},
      {-5.0, -0.0, -1.570781},
      {1.0, 1.0, 0.7853981633974483},           // diagonal: arctan(ay / ax)
      {1.0000001, 1.0, 0.7853828866025492},     // just above: 1.570781 − arctan(ax / ay)
      {1.0, -1.0, 2.356194490192345},
      {1.0, -0.5, 2.034459262590599},
      {-1.0, -0.5, -2.034459262590599},
      {3.0, 4.0, 0.6435011087932844},
  };
  for (const Case& c : cases) {
    const double r = ArcTan2(c.y, c.x);
    EXPECT_EQ(r, c.angle) << "ArcTan2(" << c.y << ", " << c.x << ")";
    EXPECT_FALSE(std::signbit(r) && r == 0) << "ArcTan2(" << c.y << ", " << c.x << ") is −0";
  }
}

TEST(AnglesTest, MinRealReturnsTheSecondOnTies) {
  EXPECT_EQ(MinReal(-5, 3), -5);
  EXPECT_EQ(MinReal(3, -5), -5);
  EXPECT_TRUE(std::signbit(MinReal(+0.0, -0.0)));
  EXPECT_FALSE(std::signbit(MinReal(-0.0, +0.0)));
}

TEST(AnglesTest, CopySign) {
  struct Case {
    double magnitude, signSource, result;
  };
  const Case cases[] = {{3, -0.0, 3}, {-3, 0, 3}, {3, -2, -3}, {-3, -2, -3}, {-3, 2, 3}};
  for (const Case& c : cases) {
    const double r = CopySign(c.magnitude, c.signSource);
    EXPECT_EQ(r, c.result) << "CopySign(" << c.magnitude << ", " << c.signSource << ")";
  }
  EXPECT_FALSE(std::signbit(CopySign(-0.0, -0.0)));  // a zero sign source is not negative
}

}  // namespace
}  // namespace render
