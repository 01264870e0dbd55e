// Segment set-ups: view space, rejection, projection, edges and the filler passes.
#include <cmath>

#include "render_fixture.h"

namespace render_test {
namespace {

// Checks how a single record turns into columns on the screen: its ends are projected and clamped
// to the window, its edges worked out and the area between them filled. A test places the viewer
// and a record or two, starts a frame with Begin, calls a front or back set-up directly, and then
// reads what it left behind: the calls collected by the recorder, the fields the stages keep, and
// the pixels. Begin comes before the set-ups because each case counts on starting with every
// column open.
class SegSetupTest : public RenderFixture {
 protected:
  SegSetupTest() {
    SetViewer(0, 0, 32, 0);
    R->Listener = &Recorder;
    // 250 marks pixels nothing has drawn on; the CountPixels checks below look for it.
    FillFrame(250);
  }
  void Begin() { R->BeginFrame(); }
  // Keeps the order and any repeats of the recorded calls, so a match with Range also proves that
  // the columns ran left to right, each drawn once.
  std::vector<int32_t> WallColumns() const {
    std::vector<int32_t> out;
    for (const TCall& c : Recorder.OfKind(TCall::Wall)) out.push_back(c.X);
    return out;
  }
  // The end is exclusive, so equal bounds give an empty list, which stands for a wall that draws
  // nothing.
  static std::vector<int32_t> Range(int32_t first, int32_t end) {
    std::vector<int32_t> out;
    for (int32_t i = first; i < end; ++i) out.push_back(i);
    return out;
  }
};

// At depth 100 an offset of 10 projects to 320 * 10 / 100 = 32 columns, and 32 units of height to
// 102.4 rows. Rows round to the nearest: 97.6 becomes 98 and 302.4 becomes 302, which leaves 204
// rows.
TEST_F(SegSetupTest, WorkedExampleOfASolidWallStraightAhead) {
  SetSegs({MakeSeg(-10, 100, 10, 100, 0, 0, 0, 64)});
  // The texture steps below rest on this length: 20 units over 64 columns is 0.3125 a column.
  ASSERT_EQ(Scene.Level.Segs[0].Length, 20);
  Begin();
  const TRenderStages::TProjection p = R->ProjectEnds(-10, 100, 10, 100);
  ASSERT_TRUE(p.Visible);
  EXPECT_EQ(R->Det, -2000.0f);
  EXPECT_EQ(p.SX1, -32.0f);
  EXPECT_EQ(p.SX2, 32.0f);
  const TRenderStages::TEdges e = R->EdgeLines(64 - 32, 0 - 32, p.SX1);
  EXPECT_EQ(e.TopY, 102.4f);
  EXPECT_EQ(e.BottomY, -102.4f);
  EXPECT_EQ(e.TopStep, 0.0f);
  EXPECT_EQ(e.BottomStep, 0.0f);

  R->DrawSegFront(0);
  EXPECT_EQ(R->DrawFlags, kDrawFloor | kDrawCeiling | kClipBottomUp | kClipTopDown);
  EXPECT_EQ(R->UStep, -2000.0f);
  EXPECT_EQ(R->DenStep, 0.0f);
  // FillFront ran from FromX -32 to ToX 32, with the rows 97.6 and 302.4.
  std::vector<TCall> walls;
  for (int32_t x = 288; x < 352; ++x) walls.push_back({TCall::Wall, x, 98, 204});
  EXPECT_EQ(Recorder.OfKind(TCall::Wall), walls);
  EXPECT_EQ(R->TopY, static_cast<float>(200.0 - static_cast<double>(102.4f)));
  // Num 0 and Den -6400 at the first column, Num falling by 2000 per column: the texture
  // column in screen column 288 + k is nearest(0.3125 k), ties to even.
  for (int k = 0; k < 64; ++k)
    ASSERT_EQ(Pixel(288 + k, 200), static_cast<int>(std::nearbyint(0.3125 * k))) << k;
  // Both ties are needed: rounding halves up would give 3 here, and rounding them down would give
  // 7 below.
  EXPECT_EQ(Pixel(288 + 8, 200), 2);   // 2.5
  EXPECT_EQ(Pixel(288 + 24, 200), 8);  // 7.5
}

struct TVisibilityCase {
  const char* what;
  int32_t x1, y1, x2, y2;
  int32_t firstColumn, endColumn;  // wall columns drawn; equal when nothing is drawn
};

// An end in front lands at column 320 + 320 * x / depth, so (50, 100) gives 480 and (-50, 100)
// gives 160. An end at depth 0 or behind has no such column, and its side of the wall runs to the
// screen edge.
TEST_F(SegSetupTest, SegmentsBehindOrBesideTheViewerAndScreenEdgeClamps) {
  const TVisibilityCase cases[] = {
      {"both ends behind", -10, -100, 10, -100, 0, 0},
      {"one end at depth 0, the other behind", -50, 0, 50, -1, 0, 0},
      {"both ends at depth 0", -50, 0, 50, 0, 0, 0},
      {"one end at depth 0, the other in front", -50, 0, 50, 100, 0, 480},
      {"second end at depth 0, the first in front", -50, 100, 50, 0, 160, 640},
      {"first end behind", -50, -10, 50, 100, 0, 480},
      {"ends projected past both edges", -1000, 100, 1000, 100, 0, 640},
      {"seen from behind", 10, 100, -10, 100, 0, 0},
      {"edge-on", 0, 100, 0, 200, 0, 0},
  };
  for (const TVisibilityCase& c : cases) {
    SetSegs({MakeSeg(c.x1, c.y1, c.x2, c.y2, 0, 0, 0, 64)});
    Recorder.Calls.clear();
    Begin();
    R->DrawSegFront(0);
    EXPECT_EQ(WallColumns(), Range(c.firstColumn, c.endColumn)) << c.what;
    if (c.firstColumn == c.endColumn) {
      // The face is reported even for a rejected record; as the only call, it shows that no wall
      // column or flat span followed.
      EXPECT_EQ(Recorder.Calls, (std::vector<TCall>{{TCall::FrontFace, 0, 0, 0}})) << c.what;
      EXPECT_EQ(R->OpenColumns, 640) << c.what;
    }
  }
}

// The step from floor 0 to 16 lies 32 to 16 units below the eye, the one from ceiling 48 to 64
// lies 16 to 32 above it. The flags checked afterwards are those of the upper wall, which is drawn
// second.
TEST_F(SegSetupTest, OpeningSeenFromTheFrontDrawsLowerThenUpperWall) {
  SetSegs({MakeSeg(-10, 100, 10, 100, 0, 16, 48, 64)});
  Begin();
  R->DrawSegFront(0);
  std::vector<TCall> walls;
  for (int32_t x = 288; x < 352; ++x) walls.push_back({TCall::Wall, x, 251, 51});  // rows 251.2 .. 302.4
  for (int32_t x = 288; x < 352; ++x) walls.push_back({TCall::Wall, x, 98, 51});   // rows 97.6 .. 148.8
  EXPECT_EQ(Recorder.OfKind(TCall::Wall), walls);
  EXPECT_EQ(R->DrawFlags, kDrawCeiling | kClipTopDown);
  EXPECT_EQ(R->ClipTop[300], 149);
  EXPECT_EQ(R->ClipBottom[300], 251);
  EXPECT_EQ(R->OpenColumns, 640);
  // The same count over the full height on the next line shows that the floor and ceiling filled
  // all the rest of these columns.
  EXPECT_EQ(CountPixels(288, 149, 352, 251, 250), 64 * 102);  // the opening itself
  EXPECT_EQ(CountPixels(288, 0, 352, 400, 250), 64 * 102);
}

// From the far side the record's second end is on the right only after swapping, so the ends go in
// as (10, 100) then (-10, 100) and again project to -32 and 32.
TEST_F(SegSetupTest, OpeningSeenFromBehindUsesTheReversedEndsAndDrawsNoWall) {
  SetSegs({MakeSeg(-10, 100, 10, 100, 0, 16, 48, 64)});
  SetViewer(0, 200, 32, 64);  // looking along -Y
  Begin();
  const TRenderStages::TProjection p = R->ProjectEnds(10, 100, -10, 100);
  ASSERT_TRUE(p.Visible);
  EXPECT_EQ(p.SX1, -32.0f);
  EXPECT_EQ(p.SX2, 32.0f);
  Recorder.Calls.clear();
  R->DrawSegBack(0);
  EXPECT_TRUE(Recorder.OfKind(TCall::Wall).empty());
  // The back ceiling and floor are both 16 units from the eye, or 51.2 rows at depth 100: the
  // ceiling stops before row 149 and the floor starts at 251. The edges are level, so each row is
  // one span of 64 columns.
  std::vector<TCall> spans;
  for (int32_t r = 0; r < 149; ++r) spans.push_back({TCall::Ceiling, 288, r, 64});
  for (int32_t r = 251; r < 400; ++r) spans.push_back({TCall::Floor, 288, r, 64});
  EXPECT_EQ(Recorder.OfKind(TCall::Ceiling).size() + Recorder.OfKind(TCall::Floor).size(), spans.size());
  std::vector<TCall> drawn = Recorder.OfKind(TCall::Ceiling);
  for (const TCall& f : Recorder.OfKind(TCall::Floor)) drawn.push_back(f);
  EXPECT_EQ(drawn, spans);
  EXPECT_EQ(R->DrawFlags, kDrawFloor | kDrawCeiling | kClipBottomUp | kClipTopDown);
  EXPECT_EQ(R->ClipTop[288], 149);
  EXPECT_EQ(R->ClipBottom[351], 251);
  // The back side's flats: BackFloorTex and BackCeilTex, heights from BackFloor and BackCeiling.
  EXPECT_EQ(R->CeilAbove, 16);
  EXPECT_EQ(R->FloorBelow, 16);
}

struct TNothingCase {
  const char* what;
  TSeg seg;
  int32_t viewerX, viewerY;
  uint8_t heading;
};

// The viewer's side must be decided before any field is written. In the fifth case the viewer is
// exactly on the line, as 3262 * 434 equals 1519 * 932, yet the rounded Det is above 0, so Det
// alone cannot tell.
TEST_F(SegSetupTest, BackFacesThatShowNothingLeaveEveryFieldAlone) {
  const TNothingCase cases[] = {
      {"solid wall from behind", MakeSeg(-10, 100, 10, 100, 0, 0, 0, 64), 0, 200, 64},
      {"viewer on the line of an opening, looking along it", MakeSeg(-10, 100, 10, 100, 0, 16, 48, 64), -20, 100, 32},
      {"viewer on the line of a diagonal opening", MakeSeg(0, 0, 100, 100, 0, 16, 48, 64), -50, -50, 16},
      {"viewer on the line of a diagonal opening, looking across", MakeSeg(0, 0, 300, 100, 0, 16, 48, 64), -300, -100, 20},
      // Here rounding leaves Det at 0.0213 and both ends project to the screen edges.
      {"viewer on an opening, between its ends", MakeSeg(-419, -1993, 2843, -474, 0, 16, 48, 64), 513, -1559, 175},
      {"viewer on an opening's line, beyond its first end", MakeSeg(2130, 244, 166, 2160, 0, 16, 48, 64), 657, 1681, 47},
  };
  for (const TNothingCase& c : cases) {
    SetSegs({c.seg});
    SetViewer(c.viewerX, c.viewerY, 32, c.heading);
    Begin();
    // Marker values, set after Begin so that only DrawSegBack could replace them.
    R->Det = 123;
    R->VX1 = 456;
    R->TopY = 789;
    R->DrawFlags = kDrawFloor | kClipBottomUp;
    Recorder.Calls.clear();
    R->DrawSegBack(0);
    EXPECT_EQ(Recorder.Calls, (std::vector<TCall>{{TCall::BackFace, 0, 0, 0}})) << c.what;
    EXPECT_EQ(R->Det, 123) << c.what;
    EXPECT_EQ(R->VX1, 456) << c.what;
    EXPECT_EQ(R->TopY, 789) << c.what;
    EXPECT_EQ(R->DrawFlags, kDrawFloor | kClipBottomUp) << c.what;
  }
  // The frame is filled once, before the loop, so this covers all the cases together.
  EXPECT_EQ(CountPixels(0, 0, 640, 400, 250), 640 * 400);
}

// Differences here reach 4294967295, beyond 32-bit signed range, in positions as well as heights.
// The second record also starts exactly at the viewer.
TEST_F(SegSetupTest, HugeCoordinatesNeitherOverflowNorEscapeTheWindow) {
  const int32_t big = 2147483647, small = -2147483647 - 1;
  SetSegs({MakeSeg(small, big, big, big, small, 5, big, big), MakeSeg(big, small, small, small, big, small, small, 0)});
  SetViewer(big, small, small, 17, big);
  for (int heading = 0; heading < 256; heading += 5) {
    R->Viewer.Heading = static_cast<uint8_t>(heading);
    Begin();
    R->DrawSegFront(0);
    R->DrawSegFront(1);
    R->DrawSegBack(0);
    R->DrawSegBack(1);
    for (int i = 0; i < 640; ++i) {
      // ASSERT ends the test at the first bad column instead of reporting up to 640 for each
      // heading.
      ASSERT_GE(R->ClipTop[i], 0);
      ASSERT_LE(R->ClipBottom[i], 400);
    }
  }
}

}  // namespace
}  // namespace render_test
