// The frame rate, the 48-bit real it is stored in and the report's number
// format; and the portable extended arithmetic against this machine's own.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "timing/extended.h"
#include "timing/rate.h"

namespace timing {
namespace {

TEST(FrameRate, WorkedExamplesPrintToTheCharacter) {
  struct Case {
    uint64_t frames;
    int32_t ticks;
    const char* printed;
  } cases[] = {
      {3550, 1820, "35.5000"},
      {500, 182, "50.0000"},
      {1000, 55, "330.9091"},
      {32767, 1, "596359.4000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatRate(FrameRate(c.frames, c.ticks)), c.printed)
        << c.frames << " frames in " << c.ticks << " ticks";
  }
}

TEST(FrameRate, AFlightShorterThanOneTickCountsAsOne) {
  EXPECT_EQ(FormatRate(FrameRate(1, 0)), "18.2000");
  EXPECT_EQ(FrameRate(7, 0), FrameRate(7, 1));
}

TEST(FrameRate, CountsBeyond32767DoNotWrap) {
  EXPECT_EQ(FormatRate(FrameRate(40000, 182)), "4000.0000");
  EXPECT_EQ(FormatRate(FrameRate(65536, 182)), "6553.6000");
}

TEST(FormatRate, Table) {
  struct Case {
    double value;
    const char* printed;
  } cases[] = {
      {0.0, "0.0000"},
      {0.00004, "0.0000"},           // below 0.00005: nothing survives the cut
      {0.00005, "0.0001"},           // 18 digits 5.00000000000000024e-05: first dropped digit 5
      {0.00015, "0.0001"},           // the double is 1.49999999999999987e-04
      {0.5, "0.5000"},
      {9.99995, "10.0000"},          // the carry runs into the integer part
      {99999.99996, "100000.0000"},
      {1e20, "100000000000000000000.0000"},
      {123456789012345678.0, "123456789012345680.0000"},  // 18 significant digits, then zeros
      {-2.5, "-2.5000"},
      {-0.0, "0.0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatRate(c.value), c.printed) << c.value;
}

TEST(FormatRate, CutsTheEighteenDigitStringNotTheBinaryValue) {
  // The double nearest 0.01405 is 0.014049999999999999988…: cut as it stands
  // it would print 0.0140, but its 18 digits are 1.40500000000000000e-02.
  EXPECT_EQ(FormatRate(0.01405), "0.0141");
  EXPECT_EQ(FormatRate(0.01635), "0.0164");
}

// The 48-bit real rounds the 64-bit significand to 40 bits, halves away from zero.
TEST(Extended, Real48RoundsHalvesAwayFromZero) {
  const uint64_t top = uint64_t(1) << 63;
  struct Case {
    uint64_t significand;
    double expected;  // in units of 2^-39 of the leading bit
  } cases[] = {
      {top, 1.0},
      {top | (uint64_t(1) << 23), 1.0 + std::ldexp(1.0, -39)},              // exactly half: away
      {top | ((uint64_t(1) << 23) - 1), 1.0},                               // just below half
      {top | (uint64_t(3) << 23), 1.0 + std::ldexp(2.0, -39)},              // 1.5 units: up
      {~uint64_t(0), 2.0},                                                  // carries to 2^40
  };
  for (const Case& c : cases) {
    EXPECT_EQ((Extended{c.significand, -63}.ToReal48()), c.expected) << std::hex << c.significand;
  }
  EXPECT_EQ((Extended{top, -128 - 63}.ToReal48()), std::ldexp(1.0, -128));  // the smallest
  EXPECT_EQ((Extended{top, -129 - 63}.ToReal48()), 0.0);  // below it: zero
}

// The native arithmetic to compare with: `long double` results rounded to a
// 64-bit significand, ties to even, as an x87 register holds them. On the x87
// the hardware has rounded them already; where long double is wider (the
// 113-bit quad of AArch64 and WebAssembly) they are rounded here. The sums
// below are exact in 113 bits, so rounding them once gives the x87's bits;
// a quotient is rounded twice, which could differ only for one within 2^-113
// of a midpoint, and then the comparison would say so.
constexpr bool kNativeHas64Bits = LDBL_MANT_DIG >= 64;

long double To64Bits(long double value) {
  if (LDBL_MANT_DIG == 64 || value == 0) return value;
  int exponent = 0;
  const long double fraction = std::frexp(value, &exponent);  // [0.5, 1)
  return std::ldexp(std::nearbyint(std::ldexp(fraction, 64)), exponent - 64);
}

long double Native(Extended e) { return std::ldexp((long double)e.significand, e.exponent); }

TEST(Extended, ConstantsAreTheDecimalsRoundedTo64Bits) {
  if (!kNativeHas64Bits) GTEST_SKIP() << "long double has fewer than 64 bits here";
  EXPECT_EQ(Native(kTimeStep), To64Bits(0.02L));
  EXPECT_EQ(Native(kTicksPerSecond), To64Bits(18.2L));
}

// The portable path gives the bits of an x87 80-bit register.
TEST(Extended, TimeSumMatchesNativeExtendedPrecision) {
  if (!kNativeHas64Bits) GTEST_SKIP() << "long double has fewer than 64 bits here";
  const long double step = To64Bits(0.02L);
  double portable = 0, native = 0;
  for (int frame = 1; frame <= 300000; ++frame) {
    portable = AdvanceTime(portable);
    native = double(To64Bits((long double)native + step));
    ASSERT_EQ(portable, native) << "frame " << frame;
  }
}

TEST(Extended, RateMatchesNativeExtendedPrecision) {
  if (!kNativeHas64Bits) GTEST_SKIP() << "long double has fewer than 64 bits here";
  auto native = [](uint64_t frames, int32_t ticks) {
    const long double seconds = To64Bits((long double)ticks / To64Bits(18.2L));
    const long double rate = To64Bits((long double)frames / seconds);
    int exponent = 0;
    const long double fraction = std::frexp(rate, &exponent);  // [0.5, 1)
    return double(std::ldexp(std::round(std::ldexp(fraction, 40)), exponent - 40));
  };
  std::mt19937_64 random(2026);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t frames = 1 + random() % (i % 2 ? 40000 : 100000000);
    const int32_t ticks = int32_t(1 + random() % (i % 3 ? 2000 : 2000000000));
    ASSERT_EQ(FrameRate(frames, ticks), native(frames, ticks)) << frames << " / " << ticks;
  }
}

TEST(Extended, DivisionRoundsLikeTheNativeDivision) {
  if (!kNativeHas64Bits) GTEST_SKIP() << "long double has fewer than 64 bits here";
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t a = random() | 1, b = (random() >> (i % 64)) | 1;
    const Extended q = Divide(Extended::FromInteger(a), Extended::FromInteger(b));
    ASSERT_EQ(Native(q), To64Bits((long double)a / (long double)b)) << a << " / " << b;
  }
}

}  // namespace
}  // namespace timing
