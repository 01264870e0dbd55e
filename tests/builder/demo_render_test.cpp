// From anywhere inside the demo level, with the eye between the floor and the ceiling where
// the viewer stands, the renderer writes every pixel of the frame: a frame drawn over a buffer
// of 0s equals one drawn over a buffer of 255s.
#include <map>
#include <set>
#include <random>

#include "../scene/scene_fixture.h"
#include "builder_test_util.h"
#include "frame_pair.h"
#include "renderer.h"
#include "view_text.h"

namespace {

class DemoFrames : public SceneDirTest {
 protected:
  void SetUp() override {
    SceneDirTest::SetUp();
    Load({});
  }

  void Load(const TBspOptions& options) {
    build_ = BuildLevel(ReadSourceFile("data/demo.map"), "demo.map", options);
    WriteLevelFile("demo.bsp", build_.Level);
    scene_ = StartUp({"demo.bsp"}).Scene;
    ASSERT_NE(scene_, nullptr);
  }

  // Renders `count` random views from inside the level; returns how many left pixels unwritten.
  int FaultyViews(int count);

  // Pixels that the frame of this view leaves unwritten.
  int Unwritten(const TViewer& v) { return frames_.Unwritten(*scene_, v); }

  TBuild build_;
  std::shared_ptr<const TScene> scene_;
  TFramePair frames_;
};

int DemoFrames::FaultyViews(int count) {
  std::mt19937 random(20261222);
  int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
  for (const TSector& s : build_.Map.Sectors)
    for (TPoint p : s.Loops[0].Points)
      lo[0] = std::min(lo[0], p.X), hi[0] = std::max(hi[0], p.X), lo[1] = std::min(lo[1], p.Y), hi[1] = std::max(hi[1], p.Y);
  // The comparison sees unwritten pixels: from outside the level most of the frame is empty.
  EXPECT_GT(Unwritten({5000, 5000, 48, 0, 0}), kScreenWidth * kScreenHeight / 2);
  // A quarter of the views stand on the line of a wall along an axis, where the walk takes
  // the viewer to be behind the wall.
  const std::vector<TSeg>& segs = build_.Level.Segs;
  std::uniform_int_distribution<size_t> anyRecord(0, segs.size() - 1);
  int views = 0, faulty = 0;
  while (views < count) {
    auto x = static_cast<int32_t>(std::uniform_int_distribution<int64_t>(lo[0], hi[0])(random));
    auto y = static_cast<int32_t>(std::uniform_int_distribution<int64_t>(lo[1], hi[1])(random));
    switch (random() % 8) {
      case 0: x = segs[anyRecord(random)].X1; break;
      case 1: y = segs[anyRecord(random)].Y1; break;
      default: break;
    }
    const int sector = SectorAtDoubled(build_.Map, {2 * int64_t{x}, 2 * int64_t{y}});
    if (sector < 0) continue;
    const TSector& s = build_.Map.Sectors[sector];
    const TViewer v{x, y, std::uniform_int_distribution<int32_t>(s.Floor + 1, s.Ceiling - 1)(random),
                  static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)),
                  std::uniform_int_distribution<int32_t>(-120, 120)(random)};
    ++views;
    const int unwritten = Unwritten(v);
    if (unwritten != 0 && ++faulty <= 10)
      ADD_FAILURE() << "view " << FormatView(v) << " in sector '" << s.Name << "': " << unwritten << " pixels unwritten";
  }
  return faulty;
}

TEST_F(DemoFrames, EveryPixelIsWrittenFromRandomViewsInsideTheLevel) { EXPECT_EQ(FaultyViews(4000), 0); }

// Another tree of the same level, as the first-record heuristic cuts it.
TEST_F(DemoFrames, EveryPixelIsWrittenWithATreeOfOtherCuts) {
  TBspOptions first;
  first.Choice = TSplitterChoice::First;
  Load(first);
  ASSERT_GT(build_.Tree.Splits, 3);
  EXPECT_EQ(FaultyViews(1500), 0);
}

// Counts the wall columns each segment drew as a front face.
class TWallColumnCounter : public TDrawListener {
 public:
  void Segment(bool front, int32_t index) override {
    current_ = front ? index : -1;
    (front ? Front : Back).insert(index);
  }
  void WallColumn(int32_t, int32_t, int32_t, uint16_t, uint16_t) override {
    if (current_ >= 0) ++Columns[current_];
  }
  void Span(bool, int32_t, int32_t, uint16_t) override {}

  std::map<int32_t, int> Columns;
  std::set<int32_t> Front, Back;

 private:
  int32_t current_ = -1;
};

// The doorway (floor 0, ceiling 128) meets the chapel (floor 8, ceiling 224) on x = -32: the
// doorway sees the chapel's step, the chapel sees the doorway's lintel. Each side's record
// shows its wall from its own side (the doorway side seen from the hall, through the doorway)
// and is passed as a back face from the other.
TEST_F(DemoFrames, BothSidesOfAnEdgeWhereEachSeesAWallShowTheirWalls) {
  std::vector<int32_t> facingChapel, facingDoorway;
  for (int32_t i = 0; i < static_cast<int32_t>(build_.Level.Segs.size()); ++i) {
    const TSeg& s = build_.Level.Segs[i];
    if (s.X1 != -32 || s.X2 != -32 || std::min(s.Y1, s.Y2) < 224 || std::max(s.Y1, s.Y2) > 288) continue;
    (s.Y1 > s.Y2 ? facingChapel : facingDoorway).push_back(i);
  }
  ASSERT_FALSE(facingChapel.empty());
  ASSERT_FALSE(facingDoorway.empty());
  struct TSide {
    TViewer View;
    const std::vector<int32_t>& Facing;
    const std::vector<int32_t>& Behind;
  };
  for (const TSide& side : {TSide{{-200, 256, 56, 32, 0}, facingChapel, facingDoorway},
                            TSide{{100, 256, 48, 96, 0}, facingDoorway, facingChapel}}) {
    SCOPED_TRACE(FormatView(side.View));
    TWallColumnCounter counter;
    TRenderer r(*scene_, frames_.Frame());
    r.Listener = &counter;
    r.RenderView(side.View);
    int columns = 0;
    for (int32_t i : side.Facing) columns += counter.Columns[i];
    EXPECT_GT(columns, 0);
    for (int32_t i : side.Behind) EXPECT_TRUE(counter.Back.count(i)) << "record " << i;
  }
}

}  // namespace
