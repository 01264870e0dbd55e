// The viewer's fractional moves and turns, and walk mode's eye over the floor.
#include <gtest/gtest.h>

#include "band_level.h"
#include "viewer_motion.h"

namespace {

// A stair of bands rising 16 units each, the viewer in the first band facing north.
class ViewerMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) stair_.push_back({16 * i, 16 * i + 128});
    Level.Segs = BandLevel(stair_);
    Viewer = {256, 64, 48, 0, 0};
  }
  std::vector<TBand> stair_;
  TLevel Level;
  TViewer Viewer;
};

TEST_F(ViewerMotionTest, FlyModeMovesFreelyAndKeepsFractions) {
  TViewerMotion motion(Viewer, Level);
  for (int i = 0; i < 10; ++i) motion.MoveAlongHeading(0.25, 0);
  EXPECT_EQ(Viewer.Y, 64 + 2);  // 2.5 rounds to even
  motion.MoveAlongHeading(0.25, 0);
  EXPECT_EQ(Viewer.Y, 64 + 3);
  motion.MoveAlongHeading(1000, 0);  // through every wall
  EXPECT_EQ(Viewer.Y, 64 + 1003);
  EXPECT_EQ(Viewer.EyeZ, 48);
}

TEST_F(ViewerMotionTest, StrafeGoesToTheRightOfTheHeading) {
  Viewer.Heading = 32;  // facing +X: the right hand is -Y
  TViewerMotion motion(Viewer, Level);
  motion.MoveAlongHeading(0, 10);
  EXPECT_EQ(Viewer.X, 256);
  EXPECT_EQ(Viewer.Y, 54);
}

TEST_F(ViewerMotionTest, TurnsKeepFractionsAndWrap) {
  Viewer.Heading = 254;
  TViewerMotion motion(Viewer, Level);
  motion.Turn(1.4);
  EXPECT_EQ(Viewer.Heading, 255);
  motion.Turn(1.4);
  EXPECT_EQ(Viewer.Heading, 1);  // 256.8 wraps
  motion.Turn(-3);
  EXPECT_EQ(Viewer.Heading, 254);
}

TEST_F(ViewerMotionTest, OtherHandsMovingTheViewerResetTheFractions) {
  TViewerMotion motion(Viewer, Level);
  motion.MoveAlongHeading(0.4, 0);
  Viewer.Y = 500;
  motion.MoveAlongHeading(0.4, 0);
  EXPECT_EQ(Viewer.Y, 500);
}

TEST_F(ViewerMotionTest, WalkModeClimbsTheStairAtTheStartsHeight) {
  TViewerMotion motion(Viewer, Level);
  motion.SetWalking(true);
  EXPECT_EQ(motion.EyeAboveFloor(), 48);
  motion.MoveAlongHeading(128, 0);  // into the second band, floor 16
  EXPECT_EQ(Viewer.Y, 192);
  motion.Settle(TViewerMotion::kEyeFollowSeconds);
  EXPECT_EQ(Viewer.EyeZ, 16 + 48);
  motion.MoveAlongHeading(10000, 0);  // up to the top, stopped by the north wall
  motion.Settle(TViewerMotion::kEyeFollowSeconds);
  EXPECT_EQ(Viewer.EyeZ, 48 + 48);
  EXPECT_LE(Viewer.Y, 4 * kBandDepth - 16);
  motion.MoveAlongHeading(-10000, 0);  // and down again any height
  motion.Settle(TViewerMotion::kEyeFollowSeconds);
  EXPECT_EQ(Viewer.EyeZ, 48);
  EXPECT_GE(Viewer.Y, 16);
}

TEST_F(ViewerMotionTest, WalkModeWithoutAFloorOrAnEyeBelowItUses41) {
  Viewer.X = -100;  // outside the strip
  TViewerMotion outside(Viewer, Level);
  outside.SetWalking(true);
  EXPECT_EQ(outside.EyeAboveFloor(), 41);
  EXPECT_EQ(Viewer.EyeZ, 48);  // no floor to follow
  Viewer.X = 256, Viewer.EyeZ = -5;
  TViewerMotion below(Viewer, Level);
  below.SetWalking(true);
  EXPECT_EQ(below.EyeAboveFloor(), 41);
  EXPECT_EQ(Viewer.EyeZ, 41);
}

TEST_F(ViewerMotionTest, WholeUnitMovesAreWalkedAgainstTheWalls) {
  TViewerMotion motion(Viewer, Level);
  const int32_t x = Viewer.X, y = Viewer.Y;
  Viewer.Y = 100000;  // as a fast drag would place it
  motion.WalkFrom(x, y);  // fly mode leaves the move as it is
  EXPECT_EQ(Viewer.Y, 100000);
  Viewer.Y = y;
  motion.SetWalking(true);
  Viewer.Y = 100000;
  motion.WalkFrom(x, y);
  EXPECT_LE(Viewer.Y, 4 * kBandDepth - 16);
  motion.Settle(TViewerMotion::kEyeFollowSeconds);
  EXPECT_EQ(Viewer.EyeZ, 48 + 48);
}

// Onto a step the eye first stays where it was, then rises at an even pace and rests a tenth
// of a second later; down a step likewise. The same passes give the same heights.
std::vector<int32_t> EyePath(TViewer& viewer, const TLevel& level, double forward) {
  TViewerMotion motion(viewer, level);
  motion.SetWalking(true);
  std::vector<int32_t> path;
  motion.MoveAlongHeading(forward, 0);
  path.push_back(viewer.EyeZ);
  for (int pass = 0; pass < 8; ++pass) {
    motion.Settle(1.0 / 60);
    path.push_back(viewer.EyeZ);
  }
  EXPECT_FALSE(motion.EyeSettling());
  return path;
}

TEST_F(ViewerMotionTest, EyeEasesOverAStepUpAndDown) {
  const std::vector<int32_t> up = EyePath(Viewer, Level, 128);
  EXPECT_EQ(up, (std::vector<int32_t>{48, 51, 53, 56, 59, 61, 64, 64, 64}));
  Viewer.Y = 64, Viewer.EyeZ = 48;
  EXPECT_EQ(EyePath(Viewer, Level, 128), up);
  Viewer.Y = 192, Viewer.EyeZ = 64;
  EXPECT_EQ(EyePath(Viewer, Level, -128), (std::vector<int32_t>{64, 61, 59, 56, 53, 51, 48, 48, 48}));
}

TEST_F(ViewerMotionTest, ArrowsInWalkModeStayBetweenFloorAndCeiling) {
  TViewerMotion motion(Viewer, Level);
  motion.RaiseEye(10);  // fly mode: plain
  EXPECT_EQ(Viewer.EyeZ, 58);
  motion.SetWalking(true);
  EXPECT_EQ(motion.EyeAboveFloor(), 58);
  motion.RaiseEye(1000);
  EXPECT_EQ(motion.EyeAboveFloor(), 128 - 8);
  EXPECT_EQ(Viewer.EyeZ, 120);
  motion.RaiseEye(-1000);
  EXPECT_EQ(motion.EyeAboveFloor(), TViewerMotion::kLowestEye);
  EXPECT_EQ(Viewer.EyeZ, TViewerMotion::kLowestEye);
}

}  // namespace
