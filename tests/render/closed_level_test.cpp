// Whole frames of a small closed level: every pixel of every frame is drawn.
#include <random>

#include "render_fixture.h"

namespace render_test {
namespace {

// Two rooms side by side, joined by an opening along x = 1000 that faces room A:
// room A is 0..1000 x 0..1000 with floor 0 and ceiling 200, room B is 1000..2000 x 0..1000
// with floor 40 and ceiling 160, so from A the opening shows a step up and a lintel.
std::vector<TSeg> TwoRooms() {
  auto wall = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t floor, int32_t ceiling, int32_t slot,
                 int32_t frontChild) {
    TSeg s = MakeSeg(x1, y1, x2, y2, floor, 0, 0, ceiling);
    s.WallTex = slot;
    s.FrontFloorTex = slot;
    s.FrontCeilTex = 9 - slot;
    s.TexX = 7 * slot;
    s.TexY = 3 * slot;
    s.FrontChild = frontChild;
    return s;
  };
  TSeg opening = MakeSeg(1000, 1000, 1000, 0, 0, 40, 160, 200);
  opening.WallTex = 8;
  opening.FrontFloorTex = 1;
  opening.FrontCeilTex = 2;
  opening.BackFloorTex = 3;
  opening.BackCeilTex = 4;
  opening.FrontChild = 1;
  opening.BackChild = 4;
  return {opening,
          wall(1000, 0, 0, 0, 0, 200, 1, 2),       // room A, south
          wall(0, 0, 0, 1000, 0, 200, 2, 3),       // room A, west
          wall(0, 1000, 1000, 1000, 0, 200, 3, 0), // room A, north
          wall(2000, 0, 1000, 0, 40, 160, 4, 5),   // room B, south
          wall(2000, 1000, 2000, 0, 40, 160, 5, 6),// room B, east
          wall(1000, 1000, 2000, 1000, 40, 160, 6, 0)};
}

class ClosedLevelTest : public RenderFixture {
 protected:
  ClosedLevelTest() {
    SetSegs(TwoRooms());
    SetWallTextures(Scene, [](int slot, int u, int v) { return static_cast<uint8_t>((slot * 31 + u * 5 + v * 3) % 250); });
    SetFlatTextures(Scene, [](int slot, int u, int v) { return static_cast<uint8_t>((slot * 17 + u * 7 + v) % 250); });
    SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>((c + (254 - s) / 8) % 250); });
    Scene.Assets.GunImage.fill(255);
  }
  std::vector<uint8_t> RenderOver(uint8_t background) {
    FillFrame(background);
    R->RenderView(Viewer);
    return Frame();
  }
};

TEST_F(ClosedLevelTest, EveryPixelIsDrawnFromEveryPositionInside) {
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int32_t> coord(1, 999), eye(41, 159), shift(-400, 400), heading(0, 255);
  std::uniform_int_distribution<int> room(0, 2);
  int failures = 0;
  for (int i = 0; i < 400 && failures < 5; ++i) {
    const int r = room(rng);
    const int32_t x = r == 2 ? 1000 : coord(rng) + 1000 * r;  // room A, room B, or the opening's line
    SetViewer(x, coord(rng), eye(rng), static_cast<uint8_t>(heading(rng)), i % 4 == 0 ? 0 : shift(rng));
    const std::vector<uint8_t> over0 = RenderOver(0), over255 = RenderOver(255);
    int undrawn = 0;
    for (size_t p = 0; p < over0.size(); ++p) undrawn += over0[p] != over255[p];
    if (undrawn != 0) ++failures;
    EXPECT_EQ(undrawn, 0) << "viewer " << Viewer.X << "," << Viewer.Y << " eye " << Viewer.EyeZ
                          << " heading " << int(Viewer.Heading) << " shift " << Viewer.HorizonShift;
  }
}

TEST_F(ClosedLevelTest, OpeningShowsTheStepAndTheLintelFromRoomA) {
  // Looking east across room A at the opening: rows around the horizon show room B's far wall
  // (slot 5), below it the step (slot 8), above it the lintel (slot 8).
  SetViewer(500, 500, 100, 32);
  SetWallTextures(Scene, [](int slot, int, int) { return static_cast<uint8_t>(200 + slot); });
  SetLightTable(Scene, [](int, int c) { return static_cast<uint8_t>(c); });
  R->RenderView(Viewer);
  const auto column = [&](int32_t y) { return Pixel(320, y); };
  EXPECT_EQ(column(200), 205);
  // Step: heights 0..40 at distance 500 from eye 100: rows 200 + 60 * 0.64 .. 200 + 100 * 0.64.
  EXPECT_EQ(column(245), 208);
  EXPECT_EQ(column(262), 208);
  // Lintel: heights 160..200: rows 200 - 100 * 0.64 .. 200 - 60 * 0.64.
  EXPECT_EQ(column(140), 208);
  EXPECT_EQ(column(159), 208);
}

}  // namespace
}  // namespace render_test
