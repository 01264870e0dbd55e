// A map of two lights, a sky and a dozen wall textures, imported and drawn, with pixels worked
// out by hand from the map's measures.
#include <gtest/gtest.h>

#include <set>

#include "level_import.h"
#include "level_views.h"
#include "renderer.h"
#include "test_wad.h"

using namespace wad_test;

namespace {

// Two rooms 256 wide, one behind the other. S: y 0..512, light 255; N: y 512..1024, light 224,
// a sky ceiling. Both have floor 0 and ceiling 128. Their east and west walls are cut into
// 128-unit pieces in S and 256-unit pieces in N, each piece a texture of its own: T01..T04 up
// the east side of S, T05, T06 in N; T07..T10 up the west side of S, T11, T12 in N. The north
// wall shows T06, the south wall T01. Texture Tnn is one colour, 100 + nn. Player 1 starts at
// (0, 64) facing north.
TMapFixture TwoLightMap() {
  const auto side = [](int n) {
    TSideFixture s;
    s.Middle = (n < 10 ? "T0" : "T") + std::to_string(n);
    return s;
  };
  TSectorFixture s;
  s.Light = 255;
  s.Points = {{-128, 0}, {-128, 128}, {-128, 256}, {-128, 384}, {-128, 512},
              {128, 512}, {128, 384}, {128, 256},  {128, 128},  {128, 0}};
  s.EdgeSides = {{0, side(7)}, {1, side(8)}, {2, side(9)}, {3, side(10)}, {5, side(4)},
                 {6, side(3)}, {7, side(2)}, {8, side(1)}, {9, side(1)}};
  TSectorFixture n;
  n.Light = 224;
  n.CeilingFlat = "F_SKY1";
  n.Points = {{-128, 512}, {-128, 768}, {-128, 1024}, {128, 1024}, {128, 768}, {128, 512}};
  n.EdgeSides = {{0, side(11)}, {1, side(12)}, {2, side(6)}, {3, side(6)}, {4, side(5)}};
  TMapFixture m;
  m.Sectors = {s, n};
  m.Things = {{0, 64, 90, 1}};
  return m;
}

// The sky texture's colour at (x, y), which the panorama keeps: 256 x 128 already.
int SkyColour(int x, int y) { return 40 + x % 8 + 8 * (y / 16); }

TWadWriter TwoLightWad() {
  TWadWriter wad;
  AddMap(wad, "E1M1", TwoLightMap());
  wad.Add("PLAYPAL", PaletteLump(TestColour));
  std::vector<TTextureFixture> textures = {{"SKY1", 256, 128, {{0, 0, 0}}}};
  std::vector<std::string> patches = {"PSKY"};
  for (int i = 1; i <= 12; ++i) {
    const std::string name = (i < 10 ? "T0" : "T") + std::to_string(i);
    textures.push_back({name, 64, 128, {{0, 0, i}}});
    patches.push_back("P" + name);
  }
  wad.Add("TEXTURE1", TextureLump(textures));
  wad.Add("PNAMES", PatchNamesLump(patches));
  wad.Add("P_START");
  wad.Add("PSKY", PatchLump(256, 128, SkyColour));
  for (int i = 1; i <= 12; ++i) wad.Add(patches[static_cast<size_t>(i)], PatchLump(64, 128, [i](int, int) { return 100 + i; }));
  wad.Add("P_END");
  wad.Add("F_START");
  wad.Add("FLOORA", FlatLump([](int, int) { return uint8_t{20}; }));
  wad.Add("CEILA", FlatLump([](int, int) { return uint8_t{21}; }));
  wad.Add("F_SKY1", FlatLump([](int, int) { return uint8_t{22}; }));
  wad.Add("F_END");
  return wad;
}

class LitMap : public ::testing::Test {
 protected:
  void SetUp() override {
    wad_ = std::make_unique<TWadFile>(TWadFile::FromBytes("lit.wad", TwoLightWad().Bytes()));
    import_ = ImportMap(*wad_, nullptr, {});
    WriteImport(import_, dir_.Path() / "level");
    scene_ = StartUpIn(dir_.Path() / "level");
  }

  std::unique_ptr<TWadFile> wad_;
  TImport import_;
  TTempDir dir_;
  std::shared_ptr<const TScene> scene_;
};

TEST_F(LitMap, EveryTextureHasASlotOfItsOwn) {
  ASSERT_EQ(import_.WallSlots.size(), 12u);
  std::set<std::string> names;
  for (const TSlotUse& use : import_.WallSlots) {
    names.insert(use.Name);
    EXPECT_TRUE(use.StandsFor.empty()) << use.Name;
  }
  EXPECT_EQ(names.size(), 12u);
  std::set<int32_t> used;
  for (const TSeg& s : scene_->Level.Segs) used.insert(s.WallTex);
  EXPECT_EQ(used.size(), 12u);
  EXPECT_TRUE(import_.Notes.empty()) << import_.Notes.front();
}

// Records facing into S have full light; those facing into N light 224 and the sky mark.
TEST_F(LitMap, LightFieldsCarryEachRoomsLightAndTheSky) {
  constexpr int32_t kNorth = 224 | kSkyCeiling;
  int boundary = 0;
  for (const TSeg& s : scene_->Level.Segs) {
    const bool inNorth = std::min(s.Y1, s.Y2) >= 512 && !(s.Y1 == 512 && s.Y2 == 512);
    if (s.Y1 == 512 && s.Y2 == 512) {
      ++boundary;
      EXPECT_EQ(std::set<int32_t>({s.FrontLight, s.BackLight}), std::set<int32_t>({255, kNorth}));
    } else {
      EXPECT_EQ(s.FrontLight, inNorth ? kNorth : 255) << s.X1 << "," << s.Y1 << " " << s.X2 << "," << s.Y2;
    }
  }
  EXPECT_EQ(boundary, 1) << "rooms that differ in light and ceiling meet at one record";
  EXPECT_NE(scene_->Assets.Sky, nullptr);
}

// From the start, eye 41 above the floor, facing north. A screen column X - 320 looks along
// x / y = (X - 320) / 320, and a wall at depth d shades by 512 / (d / 320) = 163840 / d, with
// 4 x light - 1020 added: -124 in N.
TEST_F(LitMap, FramePixelsAsWorkedOutFromTheMap) {
  TDIB256 dib;
  MakeFrameBuffer(*scene_, dib);
  TRenderer renderer(*scene_, dib);
  const TViewer start = scene_->Level.Start;
  ASSERT_EQ(start, (TViewer{0, 64, 41, 0, 0}));
  renderer.RenderView(start);
  const uint8_t* light = scene_->Assets.LightTable.get();
  const auto lit = [&](int level, int colour) { return light[level * 256 + colour]; };
  const struct {
    int X, Y;
    int Expected;
    const char* Why;
  } pixels[] = {
      // Straight ahead the north wall, T06, at depth 960: 170.7 -> 171, - 124 -> 47.
      {320, 200, lit(47, 106), "north wall in N"},
      // Column 600 meets the east wall x = 128 at depth 146.3, y 210: T02 in S, full bright.
      {600, 200, lit(254, 102), "east wall in S"},
      // The west wall of N starts at (-128, 512), 448 ahead: on screen at -128 x 320 / 448 =
      // -91.43, and its columns are stepped from there, so column 240 (-80 from the centre)
      // looks along -80.43 / 320: it meets the wall at depth 128 x 320 / 80.43 = 509.3, y 573,
      // T11 in N; 163840 / 509.3 = 321.7 -> 322, - 124 -> 198.
      {240, 200, lit(198, 111), "west wall in N"},
      // Row 150 of column 320 sees the ceiling 87 above the eye at depth 556.8, in N: the
      // sky's column atan(0.5 / 320) x 512 / pi -> 0 and row 100 + (150 - 200) / 2 = 75.
      {320, 150, SkyColour(0, 75), "sky above N"},
      // Column 330: atan(10.5 / 320) x 512 / pi = 5.35 -> column 5.
      {330, 150, SkyColour(5, 75), "sky above N, five columns on"},
  };
  for (const auto& p : pixels) EXPECT_EQ(dib.Row(p.Y)[p.X], p.Expected) << p.Why << " at " << p.X << "," << p.Y;

  // A quarter turn (32 steps) faces the east wall x = 128 at depth 128 and y 64: T01, full bright.
  renderer.RenderView({0, 64, 41, 32, 0});
  EXPECT_EQ(dib.Row(200)[320], lit(254, 101));
}

}  // namespace
