// DoubleRounding: IEEE double results, rounded once, on every processor.
#include <gtest/gtest.h>

#include "render/double_rounding.h"

namespace render {
namespace {

// Sums and products whose exact value lies just off the midpoint between two
// doubles, within 2^-11 of their spacing: a unit that first rounds to a
// 64-bit significand lands on the midpoint, and storing that rounds the tie
// to the even neighbour, on the wrong side.
struct Case {
  const char* what;
  double a, b;
  bool multiply;
  double rounded;  // the IEEE double result
};
const Case kCases[] = {
    {"1 + (2^-53 + 2^-78)", 1.0, 0x1p-53 + 0x1p-78, false, 1 + 0x1p-52},
    {"-1 - (2^-53 + 2^-78)", -1.0, -(0x1p-53 + 0x1p-78), false, -1 - 0x1p-52},
    // (1 + 2^-51)(1 − 2^-53) = 1 + 3 × 2^-53 − 2^-104: just below the
    // midpoint between 1 + 2^-52 and its even neighbour 1 + 2^-51.
    {"(1 + 2^-51) × (1 - 2^-53)", 1 + 0x1p-51, 1 - 0x1p-53, true, 1 + 0x1p-52},
};

double Operate(const Case& c) {
  volatile double a = c.a, b = c.b;  // computed at run time, not by the compiler
  volatile double result = c.multiply ? a * b : a + b;  // stored: a double, whatever the unit
  return result;
}

TEST(DoubleRounding, OperationsRoundOnceToADouble) {
  for (const Case& c : kCases) {
    const DoubleRounding rounding;
    EXPECT_EQ(Operate(c), c.rounded) << c.what;
  }
}

TEST(DoubleRounding, TheCallersSettingComesBackAfterTheScope) {
  for (const Case& c : kCases) {
    const double before = Operate(c);
    {
      const DoubleRounding outer;
      {
        const DoubleRounding inner;
        EXPECT_EQ(Operate(c), c.rounded) << c.what;
      }
      EXPECT_EQ(Operate(c), c.rounded) << c.what << ", in the outer scope";
    }
    EXPECT_EQ(Operate(c), before) << c.what << ", after both scopes";
  }
}

}  // namespace
}  // namespace render
