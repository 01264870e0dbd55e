// The tree walk: visiting order, sides, early stops and deep trees.
#include <algorithm>
#include <cstring>
#include <random>

#include "render_fixture.h"

namespace render_test {
namespace {

class TreeWalkTest : public RenderFixture {
 protected:
  TreeWalkTest() {
    SetViewer(0, 0, 32, 0);
    R->Listener = &Recorder;
    // The order of visits is the subject here, hidden subtrees included.
    R->SkipHiddenSubtrees = false;
    Scene.Assets.GunImage.fill(255);
  }
  std::vector<TCall> Faces() const {
    std::vector<TCall> out;
    for (const TCall& c : Recorder.Calls)
      if (c.Kind == TCall::FrontFace || c.Kind == TCall::BackFace) out.push_back(c);
    return out;
  }
  static TCall Front(int32_t i) { return {TCall::FrontFace, i, 0, 0}; }
  static TCall Back(int32_t i) { return {TCall::BackFace, i, 0, 0}; }
  // A solid wall at distance y ahead of the viewer at the origin, seen from its front when
  // running towards +X, from its back when running towards -X.
  static TSeg Wall(int32_t y, bool front, int32_t frontChild = 0, int32_t backChild = 0, int32_t halfWidth = 10) {
    TSeg s = front ? MakeSeg(-halfWidth, y, halfWidth, y, 0, 0, 0, 64) : MakeSeg(halfWidth, y, -halfWidth, y, 0, 0, 0, 64);
    s.FrontChild = frontChild;
    s.BackChild = backChild;
    return s;
  }
};

TEST_F(TreeWalkTest, NearSubtreeThenTheRecordThenTheFarSubtree) {
  SetSegs({Wall(100, true, 1, 2), Wall(200, false, 4, 3), Wall(300, true), Wall(400, true), Wall(500, false)});
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Front(3), Back(1), Back(4), Front(0), Front(2)}));
}

TEST_F(TreeWalkTest, SingleRecordIsDrawnFromTheSideTheViewerIsOn) {
  SetSegs({Wall(100, true, -3, -1)});  // children 0 or below are no subtrees
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Front(0)}));
  Recorder.Calls.clear();
  Viewer.Y = 100;  // on the line: the back side
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Back(0)}));
  Recorder.Calls.clear();
  Viewer.Y = 101;
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Back(0)}));
}

TEST_F(TreeWalkTest, SideTestHoldsForCoordinateDifferencesBeyond46341) {
  // (Y1 - Y2)(X1 - PlayerX) = 0 > (X1 - X2)(Y1 - PlayerY) = -2e10, which 32-bit products
  // would wrap to a positive number.
  SetSegs({MakeSeg(-100000, 100000, 100000, 100000, 0, 0, 0, 64)});
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Front(0)}));
}

TEST_F(TreeWalkTest, ClosingTheLastColumnInTheNearSubtreeStopsEveryCaller) {
  // Record 2 covers the whole screen. Neither record 1 and its far subtree (3) nor record 0
  // and its far subtree (4) are drawn afterwards.
  SetSegs({Wall(300, true, 1, 4), Wall(200, true, 2, 3), Wall(50, true, 0, 0, 1000), Wall(250, true), Wall(400, true)});
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Front(2)}));
  EXPECT_EQ(R->OpenColumns, 0);
}

TEST_F(TreeWalkTest, FarSubtreeIsSkippedOnceTheRecordItselfClosedTheLastColumn) {
  SetSegs({Wall(50, true, 0, 1, 1000), Wall(100, true)});
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Front(0)}));
}

TEST_F(TreeWalkTest, ColumnsClosedFromBehindDoNotStopTheWalk) {
  // An opening seen from behind whose window lies wholly above the screen closes every
  // column without counting; the far subtree is still walked but draws nothing.
  TSeg opening = MakeSeg(1000, 100, -1000, 100, 0, 1000, 2000, 3000);
  opening.FrontChild = 1;
  SetSegs({opening, Wall(200, true, 0, 0, 1000)});
  FillFrame(250);
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Back(0), Front(1)}));
  EXPECT_EQ(R->OpenColumns, 640);
  EXPECT_TRUE(Recorder.OfKind(TCall::Wall).empty());
  for (int i = 0; i < 640; ++i) ASSERT_GE(R->ClipTop[i], R->ClipBottom[i]) << i;
}

TEST_F(TreeWalkTest, ViewerOnAnOpeningsLineDrawsNothingForItButWalksBothSubtrees) {
  TSeg opening = MakeSeg(-10, 100, 10, 100, 0, 16, 48, 64);
  opening.BackChild = 1;
  opening.FrontChild = 2;
  SetSegs({opening, Wall(300, true), Wall(400, true)});
  SetViewer(-20, 100, 32, 32);  // on the opening's line, looking along it towards +X
  R->RenderView(Viewer);
  EXPECT_EQ(Faces(), (std::vector<TCall>{Front(1), Back(0), Front(2)}));
  EXPECT_TRUE(Recorder.OfKind(TCall::Ceiling).empty());
  EXPECT_TRUE(Recorder.OfKind(TCall::Floor).empty());
}

// A wall cut in two at column 320, its left piece drawn first. Where both pieces show the same
// floor, each floor row is one span over both; a piece with another flat or light starts spans
// of its own at the cut.
TEST_F(TreeWalkTest, SpansOfAPlaneGoOnAcrossTheCutOfAWall) {
  struct TCutCase {
    const char* what;
    int32_t rightFloorTex, rightLight;
    bool continued;
  };
  const TCutCase cases[] = {{"the same plane", 0, kFullLight, true},
                            {"another flat", 1, kFullLight, false},
                            {"another light", 0, 128, false}};
  for (const TCutCase& c : cases) {
    TSeg right = MakeSeg(0, 100, 100, 100, 0, 0, 0, 64);
    right.FrontChild = 1;
    right.FrontFloorTex = c.rightFloorTex;
    right.FrontLight = c.rightLight;
    SetSegs({right, MakeSeg(-100, 100, 0, 100, 0, 0, 0, 64)});
    Recorder.Calls.clear();
    R->RenderView(Viewer);
    const std::vector<TCall> floors = Recorder.OfKind(TCall::Floor);
    ASSERT_FALSE(floors.empty()) << c.what;
    std::vector<TCall> expected;
    for (const TCall& f : floors) {
      if (f.X != 0) continue;  // a row's first span
      if (c.continued) {
        expected.push_back({TCall::Floor, 0, f.Y, 640});
      } else {
        expected.push_back({TCall::Floor, 0, f.Y, 320});
        expected.push_back({TCall::Floor, 320, f.Y, 320});
      }
    }
    const auto byPlace = [](const TCall& a, const TCall& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; };
    std::vector<TCall> sorted = floors;
    std::sort(sorted.begin(), sorted.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    EXPECT_EQ(sorted, expected) << c.what;
  }
}

// An opening cut in two at column 320, its left piece drawn first, each piece drawn as a lower
// and an upper wall. Where the rows a piece leaves of a plane lie outside the window, they wait
// through the other wall's run, and each row is one span over both pieces. A floor that steps
// down behind the opening leaves its rows between the two edges of the lower wall inside the
// window: they are drawn before the upper wall's run, and start again at the cut.
TEST_F(TreeWalkTest, SpansOfBothPlanesGoOnAcrossTheCutOfAnOpening) {
  struct TCutCase {
    const char* what;
    int32_t backFloor;
    bool floorContinued;
  };
  const TCutCase cases[] = {{"walls above and below the opening", 16, true},
                            {"a floor that steps down behind", -16, false}};
  for (const TCutCase& c : cases) {
    TSeg right = MakeSeg(0, 100, 100, 100, 0, c.backFloor, 48, 64);
    right.FrontChild = 1;
    SetSegs({right, MakeSeg(-100, 100, 0, 100, 0, c.backFloor, 48, 64)});
    Recorder.Calls.clear();
    R->RenderView(Viewer);
    for (const TCall::TKind kind : {TCall::Ceiling, TCall::Floor}) {
      const bool continued = kind == TCall::Ceiling || c.floorContinued;
      const std::vector<TCall> spans = Recorder.OfKind(kind);
      ASSERT_FALSE(spans.empty()) << c.what;
      std::vector<TCall> expected;
      for (const TCall& f : spans) {
        if (f.X != 0) continue;  // a row's first span
        if (continued) {
          expected.push_back({kind, 0, f.Y, 640});
        } else {
          expected.push_back({kind, 0, f.Y, 320});
          expected.push_back({kind, 320, f.Y, 320});
        }
      }
      const auto byPlace = [](const TCall& a, const TCall& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; };
      std::vector<TCall> sorted = spans;
      std::sort(sorted.begin(), sorted.end(), byPlace);
      std::sort(expected.begin(), expected.end(), byPlace);
      EXPECT_EQ(sorted, expected) << c.what << (kind == TCall::Ceiling ? ", ceiling" : ", floor");
    }
  }
}

// The walk as a plain recursion, to compare the explicit stack with.
void RecursiveWalk(TRenderStages& r, const TLevel& level, const TViewer& v, int32_t index) {
  if (r.OpenColumns == 0) return;
  const TSeg& s = level.Segs[static_cast<size_t>(index)];
  const bool front = (int64_t{s.Y1} - s.Y2) * (int64_t{s.X1} - v.X) > (int64_t{s.X1} - s.X2) * (int64_t{s.Y1} - v.Y);
  const int32_t nearChild = front ? s.FrontChild : s.BackChild, farChild = front ? s.BackChild : s.FrontChild;
  if (nearChild > 0) {
    RecursiveWalk(r, level, v, nearChild);
    if (r.OpenColumns == 0) return;
  }
  if (front)
    r.DrawSegFront(index);
  else
    r.DrawSegBack(index);
  if (farChild > 0) RecursiveWalk(r, level, v, farChild);
}

TEST_F(TreeWalkTest, RandomTreesAreVisitedAsTheRecursiveWalkVisitsThem) {
  std::mt19937 rng(7);
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  TDIB256 otherDib;
  otherDib.SetWidth(640);
  otherDib.SetHeight(400);
  TRenderStages other(Scene, otherDib);
  TRecorder otherRecorder;
  other.Listener = &otherRecorder;
  int earlyStops = 0;
  for (int level = 0; level < 300; ++level) {
    std::vector<TSeg> segs;
    const int32_t count = any(1, 40);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t reach = any(0, 3) == 0 ? 3000 : 200;  // some walls wide enough to fill the view
      TSeg s = MakeSeg(any(-reach, reach), any(-reach, reach), any(-reach, reach), any(-reach, reach), any(-50, 20),
                       0, 0, any(40, 120));
      if (any(0, 2) == 0) {
        s.BackFloor = any(-20, 30);
        s.BackCeiling = any(30, 100);
      }
      if (i > 0) {
        while (true) {
          int32_t& child = any(0, 1) ? segs[static_cast<size_t>(any(0, i - 1))].FrontChild
                                     : segs[static_cast<size_t>(any(0, i - 1))].BackChild;
          if (child <= 0) {
            child = i;
            break;
          }
        }
      }
      segs.push_back(s);
    }
    SetSegs(std::move(segs));
    SetViewer(any(-100, 100), any(-100, 100), any(0, 60), static_cast<uint8_t>(any(0, 255)), any(-100, 100));
    Recorder.Calls.clear();
    otherRecorder.Calls.clear();
    R->RenderView(Viewer);
    other.Viewer = Viewer;
    other.BeginFrame();
    RecursiveWalk(other, Scene.Level, Viewer, 0);
    other.DrawGun();
    // Within a frame the spans of a plane go on across the runs of neighbouring pieces, which
    // the fillers called one by one draw apart: the same pixels, cut otherwise.
    ASSERT_EQ(Recorder.WithoutSpans(), otherRecorder.WithoutSpans()) << "level " << level;
    ASSERT_EQ(Recorder.SpanPixels(), otherRecorder.SpanPixels()) << "level " << level;
    ASSERT_EQ(R->OpenColumns, other.OpenColumns);
    earlyStops += R->OpenColumns == 0;
    ASSERT_EQ(0, std::memcmp(Dib.Bits(), otherDib.Bits(), static_cast<size_t>(Dib.BufferSize())));
  }
  EXPECT_GT(earlyStops, 10);  // the comparison covered the early stops
}

TEST_F(TreeWalkTest, AChainOfAMillionRecordsIsWalkedInOrderWithoutRecursion) {
  // Every record lies behind the viewer and has the next one as its near subtree.
  constexpr int32_t kCount = 1000000;
  std::vector<TSeg> segs;
  segs.reserve(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    TSeg s = MakeSeg(-10, -100 - i, 10, -100 - i, 0, 0, 0, 64);
    s.BackChild = i + 1 < kCount ? i + 1 : 0;
    segs.push_back(s);
  }
  SetSegs(std::move(segs));
  R->RenderView(Viewer);
  const std::vector<TCall> faces = Faces();
  ASSERT_EQ(faces.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(faces.front(), Back(kCount - 1));  // the deepest record is drawn first
  EXPECT_EQ(faces.back(), Back(0));
  EXPECT_EQ(faces[1], Back(kCount - 2));
}

}  // namespace
}  // namespace render_test
