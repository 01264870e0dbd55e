// Walking against the walls of small levels: steps, stairs, low openings, walls hit head-on
// and at a grazing angle, and moves of any length.
#include <gtest/gtest.h>

#include <cmath>

#include "band_level.h"
#include "space_at.h"
#include "walk_collision.h"

namespace {

constexpr int32_t kEye = 41;
const TWalkRules kRules;  // step 24, headroom 8, radius 16

// From the middle of the first band straight north, far into the second.
TPoint2 WalkNorth(const std::vector<TSeg>& segs, int32_t eye = kEye) {
  return SlideMove(segs, {256, 64}, {256, 200}, eye, kRules);
}

bool InSecondBand(TPoint2 p) { return p.Y > kBandDepth; }

struct TCrossCase {
  const char* name;
  TBand first, second;
  int32_t eye;
  bool passes;
};

class CrossingTest : public ::testing::TestWithParam<TCrossCase> {};

TEST_P(CrossingTest, WalkerCrossesOnlyWhatItCanClimbAndFitThrough) {
  const TCrossCase& c = GetParam();
  const auto segs = BandLevel({c.first, c.second});
  const TPoint2 end = WalkNorth(segs, c.eye);
  EXPECT_EQ(InSecondBand(end), c.passes) << "ended at y " << end.Y;
  if (c.passes) {
    EXPECT_DOUBLE_EQ(end.Y, 200);
  } else {
    // Stopped short of the cut by about the radius, on the way it was going.
    EXPECT_LE(end.Y, kBandDepth - kRules.Radius);
    EXPECT_GT(end.Y, kBandDepth - kRules.Radius - 8);
    EXPECT_DOUBLE_EQ(end.X, 256);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Openings, CrossingTest,
    ::testing::Values(TCrossCase{"level_floor", {0, 128}, {0, 128}, kEye, true},
                      TCrossCase{"step_of_24", {0, 128}, {24, 128}, kEye, true},
                      TCrossCase{"step_of_25", {0, 128}, {25, 128}, kEye, false},
                      TCrossCase{"drop_of_200", {200, 400}, {0, 400}, kEye, true},
                      TCrossCase{"solid_cut", {0, 128, true}, {0, 128}, kEye, false},
                      // The gap is the higher floor to the lower ceiling; it must hold eye + 8.
                      TCrossCase{"gap_holds_eye_and_headroom", {0, 128}, {0, 49}, kEye, true},
                      TCrossCase{"gap_one_too_low", {0, 128}, {0, 48}, kEye, false},
                      TCrossCase{"lower_eye_fits_the_low_gap", {0, 128}, {0, 48}, 40, true},
                      TCrossCase{"low_lintel_on_our_side", {0, 40}, {0, 128}, kEye, false},
                      TCrossCase{"step_eats_the_headroom", {0, 128}, {20, 68}, kEye, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalkCollision, StairOfSmallStepsIsClimbed) {
  std::vector<TBand> stair;
  for (int i = 0; i < 5; ++i) stair.push_back({16 * i, 16 * i + 128});
  const auto segs = BandLevel(stair);
  const TPoint2 end = SlideMove(segs, {256, 64}, {256, 600}, kEye, kRules);
  EXPECT_DOUBLE_EQ(end.Y, 600);
  const auto top = SpaceAt(segs, 256, 600);
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(top->Floor, 64);
}

TEST(WalkCollision, StairWithOneTallRiserStopsThere) {
  const auto segs = BandLevel({{0, 200}, {16, 200}, {48, 200}});
  const TPoint2 end = SlideMove(segs, {256, 64}, {256, 360}, kEye, kRules);
  EXPECT_GT(end.Y, kBandDepth);
  EXPECT_LE(end.Y, 2 * kBandDepth - kRules.Radius);
}

// Head-on into the north wall: stopped about a radius before it, however long the move.
TEST(WalkCollision, WallHitHeadOnStopsAtAnyLength) {
  const auto segs = BandLevel({{0, 128}});
  for (double length : {100.0, 1000.0, 1e6}) {
    const TPoint2 end = SlideMove(segs, {256, 64}, {256, 64 + length}, kEye, kRules);
    EXPECT_LE(end.Y, kBandDepth - kRules.Radius) << length;
    EXPECT_GT(end.Y, kBandDepth - kRules.Radius - 8) << length;
    EXPECT_DOUBLE_EQ(end.X, 256) << length;
  }
}

// At a grazing angle into the east wall: the move slides north along it and keeps its
// northward part.
TEST(WalkCollision, WallHitAtAGrazingAngleSlidesAlongIt) {
  const auto segs = BandLevel({{0, 128}, {0, 128}, {0, 128}, {0, 128}});
  const TPoint2 from{400, 64}, to{400 + 1000, 64 + 300};
  const TPoint2 end = SlideMove(segs, from, to, kEye, kRules);
  EXPECT_LE(end.X, kBandWidth - kRules.Radius);
  EXPECT_GT(end.X, kBandWidth - kRules.Radius - 8);
  EXPECT_NEAR(end.Y, to.Y, 8);
}

// Into a corner: both walls stop the slide, and the viewer stays inside.
TEST(WalkCollision, CornerStopsTheSlide) {
  const auto segs = BandLevel({{0, 128}});
  const TPoint2 end = SlideMove(segs, {256, 64}, {5000, 5000}, kEye, kRules);
  EXPECT_LE(end.X, kBandWidth - kRules.Radius);
  EXPECT_LE(end.Y, kBandDepth - kRules.Radius);
  EXPECT_GT(end.X, 256);
}

// A viewer that starts too near a wall may leave it but not go closer or through.
TEST(WalkCollision, TooNearAWallCanOnlyLeave) {
  const auto segs = BandLevel({{0, 128}});
  EXPECT_DOUBLE_EQ(SlideMove(segs, {256, 124}, {256, 100}, kEye, kRules).Y, 100);
  const TPoint2 through = SlideMove(segs, {256, 124}, {256, 140}, kEye, kRules);
  EXPECT_LE(through.Y, 124);
}

TEST(WalkCollision, ZeroLengthRecordsStopNothing) {
  std::vector<TSeg> segs = BandLevel({{0, 128}});
  TSeg dot{};
  dot.X1 = dot.X2 = 256, dot.Y1 = dot.Y2 = 80;
  segs.push_back(dot);
  EXPECT_DOUBLE_EQ(SlideMove(segs, {256, 64}, {256, 100}, kEye, kRules).Y, 100);
}

}  // namespace
