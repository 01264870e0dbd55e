// The viewer's fractional moves and turns, and walk mode's eye over the floor.
#include <gtest/gtest.h>

#include "band_level.h"
#include "viewer_motion.h"

namespace {

TMotionRequest Along(double forward, double right) {
  TMotionRequest r;
  r.Forward = forward, r.Right = right;
  return r;
}
TMotionRequest Turning(double steps) {
  TMotionRequest r;
  r.Turn = steps;
  return r;
}
TMotionRequest Raising(int32_t dz) {
  TMotionRequest r;
  r.RaiseEye = dz;
  return r;
}
TMotionRequest Pass(double seconds) {
  TMotionRequest r;
  r.PassSeconds = seconds;
  return r;
}
TMotionRequest Striding(int32_t distance, float sin, float cos) {
  TMotionRequest r;
  r.Stride = TStride{distance, sin, cos};
  return r;
}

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
  TViewerMotion motion(Level);
  for (int i = 0; i < 10; ++i) Viewer = motion.Step(Viewer, Along(0.25, 0));
  EXPECT_EQ(Viewer.Y, 64 + 2);  // 2.5 rounds to even
  Viewer = motion.Step(Viewer, Along(0.25, 0));
  EXPECT_EQ(Viewer.Y, 64 + 3);
  Viewer = motion.Step(Viewer, Along(1000, 0));  // through every wall
  EXPECT_EQ(Viewer.Y, 64 + 1003);
  EXPECT_EQ(Viewer.EyeZ, 48);
}

TEST_F(ViewerMotionTest, StrafeGoesToTheRightOfTheHeading) {
  Viewer.Heading = 32;  // facing +X: the right hand is -Y
  TViewerMotion motion(Level);
  Viewer = motion.Step(Viewer, Along(0, 10));
  EXPECT_EQ(Viewer.X, 256);
  EXPECT_EQ(Viewer.Y, 54);
}

TEST_F(ViewerMotionTest, TurnsKeepFractionsAndWrap) {
  Viewer.Heading = 254;
  TViewerMotion motion(Level);
  Viewer = motion.Step(Viewer, Turning(1.4));
  EXPECT_EQ(Viewer.Heading, 255);
  Viewer = motion.Step(Viewer, Turning(1.4));
  EXPECT_EQ(Viewer.Heading, 1);  // 256.8 wraps
  Viewer = motion.Step(Viewer, Turning(-3));
  EXPECT_EQ(Viewer.Heading, 254);
}

TEST_F(ViewerMotionTest, OtherHandsMovingTheViewerResetTheFractions) {
  TViewerMotion motion(Level);
  Viewer = motion.Step(Viewer, Along(0.4, 0));
  Viewer.Y = 500;
  Viewer = motion.Step(Viewer, Along(0.4, 0));
  EXPECT_EQ(Viewer.Y, 500);
}

TEST_F(ViewerMotionTest, WalkModeClimbsTheStairAtTheStartsHeight) {
  TViewerMotion motion(Level);
  Viewer = motion.SetWalking(Viewer, true);
  EXPECT_EQ(motion.EyeAboveFloor(), 48);
  Viewer = motion.Step(Viewer, Along(128, 0));  // into the second band, floor 16
  EXPECT_EQ(Viewer.Y, 192);
  Viewer = motion.Step(Viewer, Pass(TViewerMotion::kEyeFollowSeconds));
  EXPECT_EQ(Viewer.EyeZ, 16 + 48);
  Viewer = motion.Step(Viewer, Along(10000, 0));  // up to the top, stopped by the north wall
  Viewer = motion.Step(Viewer, Pass(TViewerMotion::kEyeFollowSeconds));
  EXPECT_EQ(Viewer.EyeZ, 48 + 48);
  EXPECT_LE(Viewer.Y, 4 * kBandDepth - 16);
  Viewer = motion.Step(Viewer, Along(-10000, 0));  // and down again any height
  Viewer = motion.Step(Viewer, Pass(TViewerMotion::kEyeFollowSeconds));
  EXPECT_EQ(Viewer.EyeZ, 48);
  EXPECT_GE(Viewer.Y, 16);
}

TEST_F(ViewerMotionTest, WalkModeWithoutAFloorOrAnEyeBelowItUses41) {
  Viewer.X = -100;  // outside the strip
  TViewerMotion outside(Level);
  Viewer = outside.SetWalking(Viewer, true);
  EXPECT_EQ(outside.EyeAboveFloor(), 41);
  EXPECT_EQ(Viewer.EyeZ, 48);  // no floor to follow
  Viewer.X = 256, Viewer.EyeZ = -5;
  TViewerMotion below(Level);
  Viewer = below.SetWalking(Viewer, true);
  EXPECT_EQ(below.EyeAboveFloor(), 41);
  EXPECT_EQ(Viewer.EyeZ, 41);
}

TEST_F(ViewerMotionTest, WholeUnitStridesAreWalkedAgainstTheWalls) {
  TViewerMotion motion(Level);
  const TViewer start = Viewer;
  // Facing +Y, a stride of 99936 as a fast drag makes it: fly mode takes it as it is.
  Viewer = motion.Step(start, Striding(99936, 0.0f, 1.0f));
  EXPECT_EQ(Viewer.Y, 100000);
  // With a sine and cosine of another heading the stride goes their way, to the nearest unit.
  EXPECT_EQ(motion.Step(start, Striding(100, 0.83147f, 0.55557f)), (TViewer{256 + 83, 64 + 56, 48, 0, 0}));
  Viewer = motion.SetWalking(start, true);
  Viewer = motion.Step(Viewer, Striding(99936, 0.0f, 1.0f));
  EXPECT_LE(Viewer.Y, 4 * kBandDepth - 16);
  Viewer = motion.Step(Viewer, Pass(TViewerMotion::kEyeFollowSeconds));
  EXPECT_EQ(Viewer.EyeZ, 48 + 48);
}

// Onto a step the eye first stays where it was, then rises at an even pace and rests a tenth
// of a second later; down a step likewise. The same passes give the same heights.
std::vector<int32_t> EyePath(TViewer& viewer, const TLevel& level, double forward) {
  TViewerMotion motion(level);
  viewer = motion.SetWalking(viewer, true);
  std::vector<int32_t> path;
  viewer = motion.Step(viewer, Along(forward, 0));
  path.push_back(viewer.EyeZ);
  for (int pass = 0; pass < 8; ++pass) {
    viewer = motion.Step(viewer, Pass(1.0 / 60));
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
  TViewerMotion motion(Level);
  Viewer = motion.Step(Viewer, Raising(10));  // fly mode: plain
  EXPECT_EQ(Viewer.EyeZ, 58);
  Viewer = motion.SetWalking(Viewer, true);
  EXPECT_EQ(motion.EyeAboveFloor(), 58);
  Viewer = motion.Step(Viewer, Raising(1000));
  EXPECT_EQ(motion.EyeAboveFloor(), 128 - 8);
  EXPECT_EQ(Viewer.EyeZ, 120);
  Viewer = motion.Step(Viewer, Raising(-1000));
  EXPECT_EQ(motion.EyeAboveFloor(), TViewerMotion::kLowestEye);
  EXPECT_EQ(Viewer.EyeZ, TViewerMotion::kLowestEye);
}

}  // namespace
