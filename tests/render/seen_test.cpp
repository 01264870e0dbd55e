// The records a frame marks as seen for the automap.
#include "render_fixture.h"

namespace render_test {
namespace {

class SeenTest : public RenderFixture {
 protected:
  // The viewer at the origin faces +Y with a 90-degree view. Records:
  //   0 A  a wall across the view at y = 100, x -50..50, facing the viewer
  //   1 B  a short wall behind A at y = 200, wholly hidden by it
  //   2 C  a wall at y = 90, x 60..100, partly in view right of A
  //   3 D  a wall behind the viewer, facing it
  //   4 E  a wall at y = 80 to the left, in view but turned away: walls are one-sided
  //   5 F  an opening at y = 60 in front of A, seen from behind
  SeenTest() {
    TSeg a = MakeSeg(-50, 100, 50, 100, 0, 0, 0, 64), b = MakeSeg(-20, 200, 20, 200, 0, 0, 0, 64);
    TSeg c = MakeSeg(60, 90, 100, 90, 0, 0, 0, 64), d = MakeSeg(50, -100, -50, -100, 0, 0, 0, 64);
    TSeg e = MakeSeg(-60, 80, -100, 80, 0, 0, 0, 64), f = MakeSeg(30, 60, -30, 60, 0, 0, 64, 64);
    a.BackChild = 1, a.FrontChild = 2;
    c.FrontChild = 4;
    e.BackChild = 5;
    f.BackChild = 3;
    SetSegs({a, b, c, d, e, f});
    SetViewer(0, 0, 32, 0);
    Seen.assign(6, 0);
  }
  std::vector<uint8_t> Seen;
};

TEST_F(SeenTest, MarksTheRecordsThatDrawIntoOpenColumns) {
  R->SeenFlags = Seen.data();
  R->RenderView(Viewer);
  EXPECT_EQ(Seen, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1}));
}

TEST_F(SeenTest, FlagsOnlyGrowAndTheFrameIsTheSameWithThem) {
  R->RenderView(Viewer);
  const std::vector<uint8_t> without = Frame();
  Seen[1] = 1;  // seen in an earlier frame
  R->SeenFlags = Seen.data();
  R->RenderView(Viewer);
  EXPECT_EQ(Frame(), without);
  EXPECT_EQ(Seen, (std::vector<uint8_t>{1, 1, 1, 0, 0, 1}));
  // Turned round, the viewer sees D too.
  Viewer.Heading = 64;
  R->RenderView(Viewer);
  EXPECT_EQ(Seen, (std::vector<uint8_t>{1, 1, 1, 1, 0, 1}));
}

TEST_F(SeenTest, AWallBehindTheOtherBecomesSeenOnceInView) {
  R->SeenFlags = Seen.data();
  Viewer.Y = 150;  // between A and B, facing B
  R->RenderView(Viewer);
  EXPECT_EQ(Seen[1], 1);
  EXPECT_EQ(Seen[0], 0);  // behind the viewer, and from behind a wall shows nothing
}

}  // namespace
}  // namespace render_test
