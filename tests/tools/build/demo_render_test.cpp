// From anywhere inside the demo level, with the eye between the floor and the ceiling where
// the viewer stands, the renderer writes every pixel of the frame: a frame drawn over a buffer
// of 0s equals one drawn over a buffer of 255s.
#include <cstring>
#include <random>

#include "../../world/world_fixture.h"
#include "build_test_util.h"
#include "renderer.h"

namespace {

struct TView {
  int32_t X, Y, EyeZ;
  uint8_t Heading;
  int32_t Shift;
  std::string Text() const {
    return std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(EyeZ) + "," +
           std::to_string(Heading) + "," + std::to_string(Shift);
  }
};

class DemoFrames : public WorldDirTest {
 protected:
  void SetUp() override {
    WorldDirTest::SetUp();
    build_ = BuildLevel(ReadSourceFile("data/demo.map"), "demo.map");
    WriteLevelFile("demo.bsp", build_.Level);
    ASSERT_EQ(StartUp(world_, {"demo.bsp"}), TStartupResult::Loaded);
    for (TDIB256* dib : {&zeros_, &ones_}) {
      dib->SetWidth(kScreenWidth);
      dib->SetHeight(kScreenHeight);
    }
  }

  // Pixels that the frame of this view leaves unwritten.
  int Unwritten(const TView& v) {
    world_.PlayerX = v.X, world_.PlayerY = v.Y, world_.EyeZ = v.EyeZ;
    world_.Heading = v.Heading, world_.HorizonShift = v.Shift;
    std::memset(zeros_.Bits(), 0, static_cast<size_t>(zeros_.BufferSize()));
    std::memset(ones_.Bits(), 255, static_cast<size_t>(ones_.BufferSize()));
    TRenderer(world_, zeros_).RenderView();
    TRenderer(world_, ones_).RenderView();
    int differ = 0;
    for (int32_t i = 0; i < zeros_.BufferSize(); ++i) differ += zeros_.Bits()[i] != ones_.Bits()[i];
    return differ;
  }

  TBuild build_;
  TWorld world_;
  TDIB256 zeros_, ones_;
};

TEST_F(DemoFrames, EveryPixelIsWrittenFromRandomViewsInsideTheLevel) {
  std::mt19937 random(20261222);
  int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
  for (const TSector& s : build_.Map.Sectors)
    for (TPoint p : s.Loops[0].Points)
      lo[0] = std::min(lo[0], p.X), hi[0] = std::max(hi[0], p.X), lo[1] = std::min(lo[1], p.Y), hi[1] = std::max(hi[1], p.Y);
  // The comparison sees unwritten pixels: from outside the level most of the frame is empty.
  ASSERT_GT(Unwritten({5000, 5000, 48, 0, 0}), kScreenWidth * kScreenHeight / 2);
  // A quarter of the views stand on the line of a wall along an axis, where the walk takes
  // the viewer to be behind the wall.
  const std::vector<TSeg>& segs = build_.Level.Segs;
  std::uniform_int_distribution<size_t> anyRecord(0, segs.size() - 1);
  int views = 0, faulty = 0;
  while (views < 4000) {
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
    const TView v{x, y, std::uniform_int_distribution<int32_t>(s.Floor + 1, s.Ceiling - 1)(random),
                  static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)),
                  std::uniform_int_distribution<int32_t>(-120, 120)(random)};
    ++views;
    const int unwritten = Unwritten(v);
    if (unwritten != 0 && ++faulty <= 10)
      ADD_FAILURE() << "view " << v.Text() << " in sector '" << s.Name << "': " << unwritten << " pixels unwritten";
  }
  EXPECT_EQ(faulty, 0);
}

}  // namespace
