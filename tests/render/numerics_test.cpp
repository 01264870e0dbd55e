// The renderer's own rounding against the library's, ties and range ends included.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <random>

#include "numerics.h"

namespace {

using namespace render;

// Both sides are compared as int64_t, so the sign of a zero result is not checked. The expected
// values rely on std::nearbyint running in the default rounding mode, ties to even.
TEST(Numerics, NearestSmallRoundsHalfToEvenLikeTheLibrary) {
  // 0.49999999999999994 is the double just below 0.5; adding 0.5 and flooring would give 1, so it
  // catches that shortcut. 2251799813685247.5 is 2^51 - 0.5, a tie near the top of the range where
  // doubles still hold halves.
  const double cases[] = {0.0,  -0.0, 0.5,  1.5,  2.5,   -0.5, -1.5, -2.5,        0.49999999999999994,
                          1e15, 1e15 + 0.5, -1e15 - 0.5, 2251799813685247.5, -2251799813685247.5,
                          4503599627370495.0 / 2,        1073741823.5, -1073741824.5, 254.5, 253.5};
  for (double x : cases) EXPECT_EQ(NearestSmall(x), static_cast<int64_t>(std::nearbyint(x))) << x;
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> any(-3e9, 3e9);
  for (int i = 0; i < 100000; ++i) {
    // A random draw hardly ever lands on a tie, so each one also yields floor(x) + 0.5, which is
    // exact at this size.
    const double x = any(rng), half = std::floor(x) + 0.5;
    ASSERT_EQ(NearestSmall(x), static_cast<int64_t>(std::nearbyint(x))) << x;
    ASSERT_EQ(NearestSmall(half), static_cast<int64_t>(std::nearbyint(half))) << half;
  }
}

TEST(Numerics, RowsLowBitsAndShadesKeepTheirRangesAndTies) {
  EXPECT_EQ(NearestRow(2.5), 2);
  EXPECT_EQ(NearestRow(-3.5), -4);
  EXPECT_EQ(NearestRow(1e300), 1073741824);
  EXPECT_EQ(NearestRow(-1e300), -1073741824);
  EXPECT_EQ(NearestRow(NAN), -1073741824);
  EXPECT_EQ(NearestRow(INFINITY), 1073741824);
  EXPECT_EQ(NearestRow(-INFINITY), -1073741824);
  EXPECT_EQ(NearestRow(1073741824.0), 1073741824);     // the limits themselves are kept
  EXPECT_EQ(NearestRow(1073741824.5), 1073741824);     // just past them saturates
  EXPECT_EQ(NearestRow(-1073741824.5), -1073741824);
  EXPECT_EQ(NearestRow(1073741823.5), 1073741824);     // ties to even below the limit
  EXPECT_EQ(NearestLowBits(130.5), 130u);
  // -1.5 ties to the even -2, whose low 32 bits are 0xFFFFFFFE.
  EXPECT_EQ(NearestLowBits(-1.5), 0xFFFFFFFEu);
  EXPECT_EQ(NearestLowBits(4294967296.0 * 3 + 7.5), 8u);  // only the low 32 bits
  EXPECT_EQ(NearestLowBits(4503599627370497.0), 1u);       // past 2^51 the library path takes over
  // The fmod comes before the cast because 1e300 does not fit int64_t. As a double it is a
  // multiple of 2^32, so the expected value is 0.
  EXPECT_EQ(NearestLowBits(1e300), static_cast<uint32_t>(static_cast<int64_t>(std::fmod(1e300, 4294967296.0))));
  EXPECT_EQ(NearestLowBits(INFINITY), 0u);
  EXPECT_EQ(NearestU16(65536.0 + 2.5), 2u);
  EXPECT_EQ(ShadeLevel(0.5), 0);
  EXPECT_EQ(ShadeLevel(1.5), 2);
  EXPECT_EQ(ShadeLevel(253.5), 254);
  EXPECT_EQ(ShadeLevel(252.5), 252);
  EXPECT_EQ(ShadeLevel(-0.1), 0);
  EXPECT_EQ(ShadeLevel(NAN), 0);
  EXPECT_EQ(ShadeLevel(1e10), 254);
}

// The offset is four levels for each step of light below 255: light 128 gives 4 * 128 - 1020 =
// -508.
TEST(Numerics, TheLightOffsetIsAddedToTheRoundedDistanceShadeAndClamped) {
  EXPECT_EQ(ShadeOffset(255), 0);
  EXPECT_EQ(ShadeOffset(254), -4);
  EXPECT_EQ(ShadeOffset(128), -508);
  EXPECT_EQ(ShadeOffset(0), -1020);
  const struct {
    double q;
    int32_t offset, level;
  } cases[] = {
      {0.5, 0, 0},     {1.5, 0, 2},       {253.5, 0, 254},   {1e10, 0, 254},   {NAN, 0, 0},
      {300, -2, 254},  {255.5, -2, 254},  {254.5, -2, 252},  {1.5, -2, 0},     {2.5, -2, 0},
      {3.5, -2, 2},    {764, -510, 254},  {763.5, -510, 254}, {763.4, -510, 253}, {1e30, -1020, 254}, {1274.5, -1020, 254}, {1273.5, -1020, 254}, {1273.4, -1020, 253},
      {INFINITY, -254, 254}, {-5, -254, 0}, {NAN, -254, 0}, {400, -254, 146},
  };
  // Clamping must follow the addition: 763.5 rounds to 764 and with -510 gives 254, while a shade
  // cut to 254 first would end at 0.
  for (const auto& c : cases) {
    EXPECT_EQ(LitShadeLevel(RawShadeLevel(c.q), c.offset), c.level) << c.q << " " << c.offset;
    if (c.offset == 0) EXPECT_EQ(LitShadeLevel(RawShadeLevel(c.q), 0), ShadeLevel(c.q)) << c.q;
  }
}

}  // namespace
