#include <gtest/gtest.h>

#include <bit>

#include "heading_trig.h"

#if LDBL_MANT_DIG == 64
// The generated table holds, bit for bit, what long double and the maths library give today.
TEST(HeadingTrig, TableMatchesTheComputation) {
  for (int h = 0; h < 256; ++h) {
    const THeadingTrig& table = HeadingTrig(static_cast<uint8_t>(h));
    const THeadingTrig fresh = ComputeHeadingTrig(static_cast<uint8_t>(h));
    EXPECT_EQ(std::bit_cast<uint32_t>(table.Cos), std::bit_cast<uint32_t>(fresh.Cos)) << h;
    EXPECT_EQ(std::bit_cast<uint32_t>(table.Sin), std::bit_cast<uint32_t>(fresh.Sin)) << h;
    EXPECT_EQ(std::bit_cast<uint64_t>(table.MoveSin), std::bit_cast<uint64_t>(fresh.MoveSin)) << h;
    EXPECT_EQ(std::bit_cast<uint64_t>(table.MoveCos), std::bit_cast<uint64_t>(fresh.MoveCos)) << h;
  }
}
#endif

// Quarter turns face along the axes: heading 0 towards +Y, 32 towards +X.
TEST(HeadingTrig, QuarterTurnsFaceAlongTheAxes) {
  EXPECT_EQ(HeadingTrig(0).Cos, 1.0f);
  EXPECT_EQ(HeadingTrig(0).Sin, 0.0f);
  EXPECT_EQ(HeadingTrig(32).Sin, 1.0f);
  EXPECT_EQ(HeadingTrig(64).Cos, -1.0f);
  EXPECT_EQ(HeadingTrig(96).Sin, -1.0f);
  EXPECT_EQ(HeadingTrig(32).MoveSin, 1.0);
}
