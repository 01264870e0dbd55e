// The passes shared by the desktop window and the web page, without a window.
#include <gtest/gtest.h>

#include "navigation_passes.h"

namespace {

// An open level: one record far away, so that fly and walk mode alike move freely.
TLevel OpenLevel() {
  TLevel level;
  TSeg s{};
  s.X1 = 100000, s.Y1 = 100000, s.X2 = 100100, s.Y2 = 100000;
  s.FrontCeiling = 128;
  level.Segs.push_back(s);
  return level;
}

TEST(NavigationPasses, HeldKeysMoveAtTheirSpeedsWhateverThePassLength) {
  const TLevel level = OpenLevel();
  struct TCase {
    THeldKeys Held;
    bool Running;
    int Passes;
    double Seconds;
    int32_t X, Y;
    uint8_t Heading;
  };
  THeldKeys forward{}, back{}, both{}, right{}, turn{};
  forward[size_t(TKeyAction::Forward)] = true;
  back[size_t(TKeyAction::Back)] = true;
  both = forward, both[size_t(TKeyAction::Back)] = true;
  right[size_t(TKeyAction::StrafeRight)] = true;
  turn[size_t(TKeyAction::TurnRight)] = true;
  const TCase cases[] = {
      {forward, false, 60, 1.0 / 60, 0, 256, 0},   // 256 units a second, heading 0 towards +Y
      {forward, false, 4, 0.25, 0, 256, 0},        // the same second in longer passes
      {forward, false, 2, 1.0, 0, 128, 0},         // a late pass makes up for 0.25 s at most
      {back, true, 60, 1.0 / 60, 0, -512, 0},      // Shift doubles the speed
      {both, false, 60, 1.0 / 60, 0, 0, 0},        // opposite keys cancel
      {right, false, 60, 1.0 / 60, 256, 0, 0},     // the right hand of +Y is +X
      {turn, false, 60, 1.0 / 60, 0, 0, 64},       // half a turn a second
  };
  for (const TCase& c : cases) {
    TViewerMotion motion(level);
    TViewer v{};
    for (int i = 0; i < c.Passes; ++i) v = motion.Step(v, HeldKeysRequest(c.Held, c.Seconds, c.Running));
    EXPECT_EQ(v.X, c.X);
    EXPECT_EQ(v.Y, c.Y);
    EXPECT_EQ(v.Heading, c.Heading);
  }
}

TEST(NavigationPasses, ATapTakesOneStep) {
  const TLevel level = OpenLevel();
  struct TCase {
    TKeyAction Action;
    bool Running;
    int32_t X, Y;
    uint8_t Heading;
  };
  const TCase cases[] = {{TKeyAction::Forward, false, 0, 16, 0}, {TKeyAction::Back, true, 0, -32, 0},
                         {TKeyAction::StrafeLeft, false, -16, 0, 0}, {TKeyAction::TurnLeft, false, 0, 0, 255}};
  for (const TCase& c : cases) {
    TViewerMotion motion(level);
    const TViewer v = motion.Step(TViewer{}, TapRequest(c.Action, c.Running));
    EXPECT_EQ(v.X, c.X);
    EXPECT_EQ(v.Y, c.Y);
    EXPECT_EQ(v.Heading, c.Heading);
  }
}

// The walking loop: 10 pixels above the line at two thirds walks 10 units, 25 pixels right of
// the centre turns two steps; the looking loop maps the pointer absolutely.
TEST(NavigationPasses, MouseLoopsFollowThePointer) {
  const TLevel level = OpenLevel();
  TViewerMotion motion(level);
  const TPointer p{200 + 25, 300 * 2 / 3 - 10, 400, 300};
  const TViewer walked = MovePass(TViewer{}, motion, 0.0f, 1.0f, p);
  EXPECT_EQ(walked.Y, 10);
  EXPECT_EQ(walked.X, 0);
  EXPECT_EQ(walked.Heading, 2);
  EXPECT_EQ(MovePass(TViewer{}, motion, 0.0f, 1.0f, p, 2.0).Heading, 5);  // twice the mouse speed

  const TViewer looked = LookPass(TViewer{}, 10, {0, 0, 400, 300});
  EXPECT_EQ(looked.HorizonShift, 150);
  EXPECT_EQ(looked.Heading, static_cast<uint8_t>(10 - 127));
  EXPECT_EQ(LookPass(TViewer{}, 10, {5, 5, 0, 0}).Heading, 0);  // no width: the heading stays
}

TEST(NavigationPasses, TheScheduleKeepsItsBeatAndDoesNotCatchUp) {
  EXPECT_EQ(NextPassDue(100, 10, 105), 110);
  EXPECT_EQ(NextPassDue(100, 10, 150), 150);
  EXPECT_EQ(PassWaitMs(3000000, 1000000), 2);
  EXPECT_EQ(PassWaitMs(3000001, 1000000), 3);
  EXPECT_EQ(PassWaitMs(5, 9), 0);
}

}  // namespace
