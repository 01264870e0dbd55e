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

// Courses walked north from the middle of the first band: the body crosses a strip of lower
// floor narrower than itself as if it were not there, climbs a step it can take, stops at a
// step or an opening that is too high or too low for it, and drops from any height.
struct TCourseCase {
  const char* name;
  std::vector<TBand> bands;
  double toY;
  double stopsBefore;  // the cut the body stops at, or 0 when it arrives
  int32_t floorAtTheEnd;
};

class CourseTest : public ::testing::TestWithParam<TCourseCase> {};

TEST_P(CourseTest, BodyWalksTheCourse) {
  const TCourseCase& c = GetParam();
  const auto segs = BandLevel(c.bands);
  const TPoint2 end = SlideMove(segs, {256, 64}, {256, c.toY}, kEye, kRules);
  if (c.stopsBefore == 0) {
    EXPECT_DOUBLE_EQ(end.Y, c.toY);
  } else {
    // Stopped with the footprint just short of the cut.
    EXPECT_LE(end.Y, c.stopsBefore - kRules.Radius);
    EXPECT_GT(end.Y, c.stopsBefore - kRules.Radius - 8);
  }
  EXPECT_DOUBLE_EQ(end.X, 256);
  const auto ground = FootprintAt(segs, end, kRules);
  ASSERT_TRUE(ground.has_value());
  EXPECT_EQ(ground->Floor, c.floorAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, CourseTest,
    ::testing::Values(
        // 40 units down and 16 wide: the body always has a foot on the floor at 0.
        TCourseCase{"crosses_a_16_unit_strip_of_lower_floor", {{0, 128}, {-40, 128, false, 16}, {0, 128}}, 240, 0, 0},
        TCourseCase{"climbs_a_24_unit_step", {{0, 128}, {24, 128}}, 200, 0, 24},
        TCourseCase{"stops_at_a_25_unit_step", {{0, 128}, {25, 128}}, 200, 128, 0},
        TCourseCase{"stops_at_an_opening_lower_than_the_body", {{0, 128}, {0, 48}}, 200, 128, 0},
        TCourseCase{"drops_200_units", {{200, 400}, {0, 400}}, 200, 0, 0},
        // Wider than the body, the strip is a pit to drop into and a step too high to leave by.
        TCourseCase{"drops_into_a_wide_pit_and_stays", {{0, 128}, {-40, 128, false, 64}, {0, 128}}, 260, 192, -40}),
    [](const auto& info) { return std::string(info.param.name); });

// The footprint takes the highest floor and the lowest ceiling of everything under the disc.
TEST(WalkCollision, FootprintCoversEverySpaceUnderTheDisc) {
  const auto segs = BandLevel({{0, 128}, {-40, 100, false, 16}, {8, 120}});
  struct {
    double y;
    int32_t floor, ceiling;
  } cases[] = {{64, 0, 128}, {120, 0, 100}, {136, 8, 100}, {150, 8, 100}, {170, 8, 120}};
  for (const auto& c : cases) {
    const auto f = FootprintAt(segs, {256, c.y}, kRules);
    ASSERT_TRUE(f.has_value()) << c.y;
    EXPECT_EQ(f->Floor, c.floor) << c.y;
    EXPECT_EQ(f->Ceiling, c.ceiling) << c.y;
  }
  EXPECT_FALSE(FootprintAt(segs, {-100, 64}, kRules).has_value());
}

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
