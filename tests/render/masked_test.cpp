// The masked pass: things drawn after the walk, clipped by the walls nearer than them.
#include <cmath>
#include <string>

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

// The thing of both rooms at (256, 300) and the viewer at (256, 40) looking north.
class MaskedScene : public RenderFixture {
 protected:
  MaskedScene() {
    SetWallTextures(Scene, [](int, int, int) { return kWall; });
    SetFlatTextures(Scene, [](int slot, int, int) { return static_cast<uint8_t>(20 + slot); });
    SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>(c + (254 - s) * kShadeStep); });
  }
  // The picture: 16 columns of 16, colour 100 + column, see-through in rows 5 and 6.
  void Build(const char* map, const char* name) {
    TSpritePicture p{16, 16, 8, 16, {}};
    for (int u = 0; u < 16; ++u)
      for (int v = 0; v < 16; ++v) p.Pixels.push_back(v == 5 || v == 6 ? kSpriteTransparent : static_cast<uint8_t>(100 + u));
    Scene.Sprites = {TPictureSet{{p}}};
    Scene.Things = {{256, 300, 90, 0, 0}};
    SetSegs(BuildLevel(map, name).Level.Segs);
    Renderer->RenderView({256, 40, 41, 0, 0});
  }
};

class MaskedPass : public MaskedScene {
 protected:
  void SetUp() override { Build(kPillarRoom, "pillar.map"); }
};

// The picture's column that screen column c shows: floor((c - 320) * 260 / 320 + 8), as a colour.
uint8_t ThingColumn(int c) {
  return static_cast<uint8_t>(100 + (c - 320) * 260 / 320 + 8 - ((c - 320) * 260 % 320 < 0 ? 1 : 0));
}

// At depth 260 a picture column is 320 / 260 screen columns wide: its 16 columns from x = 248
// cover screen columns 311..329 and its rows 231..250; the shade is full (512 * 320 / 260 is
// above 254). Screen column c shows the picture's column floor((c - 320) * 260 / 320 + 8).
TEST_F(MaskedPass, ThePillarHidesTheThingsLeftColumnsAndItsHolesShowTheRoom) {
  const auto column = ThingColumn;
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

// The same room cut at y = 210 into a south part, where the viewer stands, and a north part with
// the thing; the edge between them carries a grate seen from the south (slot 5: bars of 4
// texels, colour 60, and holes between them), its top edge at height 20.
constexpr const char* kGrateRoom =
    "start 256 40 eye 41 heading 0\n"
    "sector south\n  floor 0 1\n  ceiling 128 2\n  wall 3\n"
    "  0 0\n  0 210 mid 5 midtop 20\n  512 210\n  512 0\n  0 0\nend\n"
    "sector north\n  floor 0 1\n  ceiling 128 2\n  wall 3\n"
    "  0 210\n  0 512\n  512 512\n  512 210\n  0 210\nend\n";

constexpr uint8_t kBar = 60;

class MaskedGrate : public MaskedScene {
 protected:
  void SetUp() override {
    for (int u = 0; u < 128; ++u)
      for (int v = 0; v < 128; ++v) Scene.Assets.WallTextures[5][u * 128 + v] = u % 8 < 4 ? kBar : kSpriteTransparent;
    Build(kGrateRoom, "grate.map");
  }
  // The grate lies 170 in front of the eye, parallel to the screen: screen column c meets it at
  // x = 256 + (c - 320) * 170 / 320, and shows its texture column x rounded (mod 128).
  static bool Bar(int c) {
    const double x = 256 + (c - 320) * 170.0 / 320;
    EXPECT_GT(std::fabs(x - std::floor(x) - 0.5), 0.01) << c << " lies too near a texel edge to tell";
    return static_cast<int>(std::nearbyint(x)) % 8 < 4;
  }
};

// Its top edge at 20 is row 200 + 21 * 320 / 170 = 239.53, the floor at row 277.18, where the
// walk's floor edge rounds to 277 and the near floor begins: the grate covers rows 240..276.
// The thing behind it (rows 231..250, columns 311..329) shows whole above the grate, through
// its holes below the top edge, and not behind its bars.
TEST_F(MaskedGrate, TheGratesHolesShowTheThingBehindItAndItsBarsHideIt) {
  int bars = 0, holes = 0;
  for (int x = 311; x <= 329; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Pixel(x, 231), ThingColumn(x));
    EXPECT_EQ(Pixel(x, 236), ThingColumn(x));
    EXPECT_LT(Pixel(x, 239), 100) << "a see-through row of the thing, above the grate";
    EXPECT_NE(Pixel(x, 239), kBar);
    for (int y = 240; y <= 250; ++y) EXPECT_EQ(Pixel(x, y), Bar(x) ? kBar : ThingColumn(x)) << y;
    (Bar(x) ? bars : holes) += 1;
  }
  EXPECT_GT(bars, 4);
  EXPECT_GT(holes, 4);
  // Beside the thing and below it the holes show the room behind, the bars stand down to the
  // floor edge, and the near floor (flat slot 1) begins below it.
  for (int x : {300, 302, 305, 307, 333, 335, 338}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Pixel(x, 239), 21) << "the far floor above the grate's top edge";
    for (int y : {240, 245, 255, 276}) {
      if (Bar(x))
        EXPECT_EQ(Pixel(x, y), kBar) << y;
      else
        EXPECT_EQ(Pixel(x, y), 21) << y;
    }
    EXPECT_EQ(Pixel(x, 277), 21);
  }
  for (int y = 231; y <= 250; ++y) {
    EXPECT_LT(Pixel(310, y), 100) << y;
    EXPECT_LT(Pixel(330, y), 100) << y;
  }
  EXPECT_EQ(StagesOf(*Renderer).Stats.MidColumns, 640);
}

// A thing in front of the grate (at (256, 150), 110 from the eye: rows 273..319, columns
// 297..343) is drawn over it where the grate reaches down to row 276.
TEST_F(MaskedGrate, AThingInFrontOfTheGrateHidesIt) {
  Scene.Things.push_back({256, 150, 90, 0, 0});
  SetSegs(Scene.Level.Segs);
  Renderer->RenderView({256, 40, 41, 0, 0});
  for (int x = 297; x <= 343; ++x) {
    if (x == 304 || x == 336) continue;  // texel edges
    SCOPED_TRACE(x);
    const uint8_t near = static_cast<uint8_t>(100 + static_cast<int>(std::floor((x - 320) * 110.0 / 320 + 8)));
    for (int y = 273; y <= 276; ++y) EXPECT_EQ(Pixel(x, y), near) << y;
    EXPECT_EQ(Pixel(x, 272), Bar(x) ? kBar : 21);
  }
  // Without its middle texture the same record shows no grate: the pass draws no column of it.
  for (TSeg& seg : Scene.Level.Segs) seg.MidTex = kNoMidTex;
  SetSegs(Scene.Level.Segs);
  Renderer->RenderView({256, 40, 41, 0, 0});
  EXPECT_EQ(CountPixels(0, 0, 640, 400, kBar), 0);
  EXPECT_EQ(StagesOf(*Renderer).Stats.MidColumns, 0);
}

// Only the record facing the south room carries the grate: seen from the north room, from its
// back, the opening shows no bar, with the thing in front of the eye or not; seen from the
// south it shows them, also at a slant. Given on the north room's side of the edge too, the
// grate shows from the north in the same views.
TEST_F(MaskedGrate, OnlyTheSideTheGrateFacesShowsIt) {
  const struct {
    const char* What;
    TViewer View;
    bool FromSouth;
  } cases[] = {
      {"from the north, looking south", {256, 470, 41, 64, 0}, false},
      {"from the north, the thing behind the eye", {256, 280, 41, 64, 0}, false},
      {"from the north, looking south-west", {400, 470, 41, 80, 0}, false},
      {"from the south, looking north-east", {100, 40, 41, 16, 0}, true},
  };
  std::string bothSides = kGrateRoom;
  const size_t northEdge = bothSides.find("  512 210\n  0 210\nend");
  ASSERT_NE(northEdge, std::string::npos);
  bothSides.insert(northEdge + std::string("  512 210").size(), " mid 5 midtop 20");
  for (const bool both : {false, true}) {
    if (both) Build(bothSides.c_str(), "grate2.map");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (both ? ", a grate on both sides" : ""));
      Renderer->RenderView(c.View);
      EXPECT_EQ(CountPixels(0, 0, 640, 400, kBar) > 0, c.FromSouth || both);
      EXPECT_EQ(StagesOf(*Renderer).Stats.MidColumns > 0, c.FromSouth || both);
    }
  }
}

}  // namespace
}  // namespace render_test
