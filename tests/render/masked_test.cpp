// The masked pass: things drawn after the walk, clipped by the walls nearer than them.
#include "build_level.h"
#include "render_fixture.h"

namespace render_test {
namespace {

// A room 512 x 512 with a pillar (x 200..254, y 150..170) between the viewer at (256, 40),
// looking north, and a thing at (256, 300): the pillar hides the thing's left columns.
constexpr const char* kPillarRoom =
    "start 256 40 eye 41 heading 0\n"
    "sector room\n  floor 0 1\n  ceiling 128 2\n  wall 3\n"
    "  0 0\n  0 512\n  512 512\n  512 0\n  0 0\n"
    "  hole wall 4\n  200 150\n  200 170\n  254 170\n  254 150\n  200 150\n"
    "end\n";

constexpr uint8_t kWall = 10, kShadeStep = 1;

class MaskedPass : public RenderFixture {
 protected:
  // The picture: 16 columns of 16, colour 100 + column, see-through in rows 5 and 6.
  void SetUp() override {
    TSpritePicture p{16, 16, 8, 16, {}};
    for (int u = 0; u < 16; ++u)
      for (int v = 0; v < 16; ++v) p.Pixels.push_back(v == 5 || v == 6 ? kSpriteTransparent : static_cast<uint8_t>(100 + u));
    Scene.Sprites = {TPictureSet{{p}}};
    Scene.Things = {{256, 300, 90, 0, 0}};
    SetWallTextures(Scene, [](int, int, int) { return kWall; });
    SetFlatTextures(Scene, [](int slot, int, int) { return static_cast<uint8_t>(20 + slot); });
    SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>(c + (254 - s) * kShadeStep); });
    SetSegs(BuildLevel(kPillarRoom, "pillar.map").Level.Segs);
    Renderer->RenderView({256, 40, 41, 0, 0});
  }
};

// At depth 260 a picture column is 320 / 260 screen columns wide: its 16 columns from x = 248
// cover screen columns 311..329 and its rows 231..250; the shade is full (512 * 320 / 260 is
// above 254). Screen column c shows the picture's column floor((c - 320) * 260 / 320 + 8).
TEST_F(MaskedPass, ThePillarHidesTheThingsLeftColumnsAndItsHolesShowTheRoom) {
  const auto column = [](int c) { return static_cast<uint8_t>(100 + (c - 320) * 260 / 320 + 8 - ((c - 320) * 260 % 320 < 0 ? 1 : 0)); };
  // The thing's edges: nothing of it left of 311 or right of 329, above 231 or below 250.
  for (int y = 225; y < 256; ++y) {
    EXPECT_LT(Pixel(310, y), 100) << y;
    EXPECT_LT(Pixel(330, y), 100) << y;
  }
  for (int x = 305; x < 335; ++x) {
    EXPECT_LT(Pixel(x, 230), 100) << x;
    EXPECT_LT(Pixel(x, 251), 100) << x;
  }
  // The pillar (its front face and its east side, whose far end at column 320 - 4.92 rounds to
  // 315, the first column past it) covers the columns up to 314.
  for (int x = 311; x <= 314; ++x)
    for (int y = 231; y <= 250; ++y) EXPECT_LT(Pixel(x, y), 100) << x << "," << y;
  for (int x = 311; x <= 314; ++x) EXPECT_EQ(Pixel(x, 240), kWall) << x;
  // Through the holes: the floor (flat slot 1) far behind.
  EXPECT_EQ(Pixel(320, 238), 21);
  // The rest shows the picture, but for its see-through rows 5 and 6 (screen rows
  // 237..239: row r shows the picture's row floor((r - 230.77) * 260 / 320)).
  for (int x = 315; x <= 329; ++x) {
    EXPECT_EQ(Pixel(x, 231), column(x)) << x;
    EXPECT_EQ(Pixel(x, 250), column(x)) << x;
    EXPECT_EQ(Pixel(x, 236), column(x)) << x;
    EXPECT_LT(Pixel(x, 237), 100) << x;
    EXPECT_LT(Pixel(x, 238), 100) << x;
    EXPECT_LT(Pixel(x, 239), 100) << x;
    EXPECT_EQ(Pixel(x, 240), column(x)) << x;
  }
  EXPECT_EQ(StagesOf(*Renderer).Stats.SpriteColumns, 15);
}

// A thing behind the eye, or inside the pillar, draws nothing; the frame is the one without it.
TEST_F(MaskedPass, ThingsOutOfSightOrInsideSolidsLeaveTheFrameAsWithoutThem) {
  const std::vector<uint8_t> withThing = Frame();
  Scene.Things = {{256, 20, 0, 0, 0}, {220, 160, 0, 0, 0}};
  SetSegs(Scene.Level.Segs);
  Renderer->RenderView({256, 40, 41, 0, 0});
  const std::vector<uint8_t> hidden = Frame();
  Scene.Things.clear();
  SetSegs(Scene.Level.Segs);
  Renderer->RenderView({256, 40, 41, 0, 0});
  EXPECT_EQ(Frame(), hidden);
  EXPECT_NE(Frame(), withThing);
}

// A hanging thing's picture has its top row at the ceiling (128) whichever rotation it shows,
// however high that rotation's top offset: at depth 260 the row of the ceiling is 200 - 87 *
// 320 / 260 = 92.92, so screen row 93 is the picture's top row and row 92 shows the ceiling
// (flat slot 2). A standing thing's picture has its top offset above the floor: its top row at
// 200 + (41 - Top) * 320 / 260, below the far wall or over it.
TEST_F(MaskedPass, AHangingThingsPictureHasItsTopRowAtTheCeilingInEveryRotation) {
  TPictureSet set;
  for (int r = 0; r < 8; ++r) {
    TSpritePicture p{16, 16, 8, 12 + 5 * r, std::vector<uint8_t>(16 * 16, static_cast<uint8_t>(100 + r))};
    set.Rotations.push_back(p);
  }
  Scene.Sprites = {set};
  const struct {
    int32_t Flags, Rotation, FirstRow;
    uint8_t Above;  // the pixel above the picture
  } cases[] = {
      {kThingHangs, 0, 93, 22}, {kThingHangs, 3, 93, 22}, {kThingHangs, 7, 93, 22},
      {0, 0, 236, 21},     // top 12: 200 + 29 * 320 / 260 = 235.69, below the floor's far edge
      {0, 5, 205, kWall},  // top 37: 200 + 4 * 320 / 260 = 204.92
  };
  for (const auto& c : cases) {
    // Seen from the south, a thing facing 270 - 45 r degrees shows rotation r.
    Scene.Things = {{256, 300, (270 - 45 * c.Rotation + 360) % 360, 0, c.Flags}};
    SetSegs(Scene.Level.Segs);
    Renderer->RenderView({256, 40, 41, 0, 0});
    EXPECT_EQ(Pixel(320, c.FirstRow - 1), c.Above) << c.Rotation;
    for (int y = c.FirstRow; y < c.FirstRow + 19; ++y) EXPECT_EQ(Pixel(320, y), 100 + c.Rotation) << c.Rotation << " row " << y;
    EXPECT_NE(Pixel(320, c.FirstRow + 20), 100 + c.Rotation) << c.Rotation;
  }
}

}  // namespace
}  // namespace render_test
