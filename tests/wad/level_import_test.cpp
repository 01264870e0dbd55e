// The whole import of the test WAD: slots, pictures, records, start, and the level as the
// viewer loads and draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "level_import.h"
#include "level_views.h"
#include "slot_pictures.h"
#include "test_wad.h"
#include "things_format.h"
#include "wad_graphics.h"

using namespace wad_test;

namespace {

class LevelImport : public ::testing::Test {
 protected:
  void SetUp() override {
    wad_ = std::make_unique<TWadFile>(TWadFile::FromBytes("test.wad", TestWad().Bytes()));
    import_ = ImportMap(*wad_, nullptr, {});
  }

  // The record (or first piece of it) made of wall `origin`.
  const TSeg& Piece(int origin) const {
    for (size_t i = 0; i < import_.Tree.Origin.size(); ++i)
      if (import_.Tree.Origin[i] == origin) return import_.Level.Segs[i];
    throw std::logic_error("no record of wall " + std::to_string(origin));
  }

  std::unique_ptr<TWadFile> wad_;
  TImport import_;
};

std::vector<std::string> Names(const std::vector<TSlotUse>& slots) {
  std::vector<std::string> names;
  for (const TSlotUse& s : slots) names.push_back(s.Name);
  return names;
}

TEST_F(LevelImport, SlotsGoToTheLargestAreasWithTheSkyAFlatOfItsOwn) {
  EXPECT_EQ(Names(import_.WallSlots), (std::vector<std::string>{"CWALL", "TWOPATCH", "BWALL", "DOORTEX", "WINUP",
                                                                "WINLOW", "STEPTEX", "WINSIDE"}));
  EXPECT_EQ(Names(import_.FlatSlots), (std::vector<std::string>{"FLOORA", "CEILA", "sky SKY1", "STEPFLAT"}));
  EXPECT_TRUE(import_.Notes.empty());
}

TEST_F(LevelImport, SlotPicturesAreTheTexturesFlatsAndSky) {
  const TWadGraphics g({wad_.get()});
  const TAssetSet& a = import_.Assets;
  ASSERT_EQ(a.Walls.size(), 10u);
  ASSERT_EQ(a.Flats.size(), 10u);
  EXPECT_EQ(a.Walls[1].Pixels, FitWallTexture(g.Texture("TWOPATCH").Picture).Pixels);
  EXPECT_EQ(a.Walls[1].At(70, 20), kLeftColour) << "the 64 columns repeat";
  EXPECT_EQ(a.Walls[3].Pixels, FitWallTexture(g.Texture("DOORTEX").Picture).Pixels);
  EXPECT_EQ(a.Walls[8].Pixels, a.Walls[0].Pixels) << "unused slots repeat slot 0";
  EXPECT_EQ(a.Flats[0].Pixels, FlatSlot(*g.Flat("FLOORA")).Pixels);
  EXPECT_EQ(a.Flats[2].Pixels, SkyFlat(g.Texture("SKY1").Picture).Pixels);
  EXPECT_EQ(a.Flats[9].Pixels, a.Flats[0].Pixels);
  EXPECT_EQ(a.Palette, g.Palette());
  EXPECT_EQ(import_.Weapon, "sprite PISGA0");
  EXPECT_EQ(a.Gun.At(29 + 5, 50), 155);
  EXPECT_EQ(a.Gun.At(29, 50), 255);
  EXPECT_EQ(a.Gun.At(29 + 10, 55), 191) << "the sprite's 255 is (63, 3, 1); 191 is (63, 2, 1)";
}

TEST_F(LevelImport, RecordsCarryTheirSlotsAndOffsetsRunOnAcrossCuts) {
  EXPECT_EQ(import_.MapName, "E1M1");
  EXPECT_EQ(import_.Sectors, 5);
  EXPECT_EQ(import_.Lines, 24);
  EXPECT_EQ(import_.MapSegs, 24);
  EXPECT_EQ(import_.Walls.size(), 22u);
  EXPECT_EQ(import_.Stats.Records, static_cast<int>(22 + import_.Tree.Splits));
  // Wall, front floor, front ceiling, back floor, back ceiling slots of some walls.
  const struct {
    int Origin;
    std::vector<int32_t> Slots;
  } cases[] = {
      {0, {1, 0, 1, 0, 1}},   // A's west wall: TWOPATCH, FLOORA, CEILA
      {7, {6, 0, 1, 3, 1}},   // the step's riser, B behind it
      {9, {2, 3, 1, 3, 1}},   // B's wall
      {13, {4, 0, 2, 0, 1}},  // from C (sky) to the window
      {19, {3, 0, 2, 0, 2}},  // the door from C
  };
  for (const auto& c : cases) {
    const TSeg& s = Piece(c.Origin);
    EXPECT_EQ((std::vector<int32_t>{s.WallTex, s.FrontFloorTex, s.FrontCeilTex, s.BackFloorTex, s.BackCeilTex}), c.Slots)
        << "wall " << c.Origin;
  }
  EXPECT_EQ(TexXBreaks(import_), std::vector<std::string>{});
  // The first line of each node as its partition line cuts walls of the test map.
  TImportOptions first;
  first.Bsp.Choice = TSplitterChoice::First;
  const TImport cut = ImportMap(*wad_, nullptr, first);
  EXPECT_GT(cut.Tree.Splits, 0);
  EXPECT_EQ(TexXBreaks(cut), std::vector<std::string>{});
  EXPECT_EQ((std::vector<int32_t>{import_.Level.Start.X, import_.Level.Start.Y, import_.Level.Start.EyeZ, import_.Level.Start.Heading}),
            (std::vector<int32_t>{128, 64, 41, 0}));
}

// The test map and its graphics, with `middle` as the middle texture of room A's side of the
// window.
TWadWriter WindowWithMiddle(const std::string& middle) {
  TMapFixture map = TestMap();
  map.Sectors[0].EdgeSides[2].Middle = middle;
  TWadWriter writer;
  AddMap(writer, "E1M1", map);
  AddTestGraphics(writer);
  return writer;
}

// TWOPATCH as the window's middle texture, seen from room A: a slot of its own with the holes of
// the texture (its right patch starts 8 rows down) kept as see-through pixels, and the sill's
// record carrying it, hung from the window's ceiling at 96. Room A's west wall keeps TWOPATCH
// without holes.
TEST(LevelImportMiddle, AGrateGetsASeeThroughSlotAndTheRecordFacingItCarriesIt) {
  const TWadFile wad = TWadFile::FromBytes("grate.wad", WindowWithMiddle("TWOPATCH").Bytes());
  const TImport import = ImportMap(wad, nullptr, {});
  const std::vector<std::string> names = Names(import.WallSlots);
  const auto at = std::find(names.begin(), names.end(), SeeThroughKey("TWOPATCH"));
  ASSERT_NE(at, names.end());
  const int32_t slot = static_cast<int32_t>(at - names.begin());
  const TPicture& grate = import.Assets.Walls[static_cast<size_t>(slot)];
  EXPECT_EQ(grate.Pixels, FitMiddleTexture(TWadGraphics({&wad}).SeeThroughTexture("TWOPATCH").Picture).Pixels);
  EXPECT_EQ(grate.At(40, 3), kSpriteTransparent);
  EXPECT_EQ(grate.At(40 + 64, 7), kSpriteTransparent) << "the 64 columns repeat";
  EXPECT_EQ(grate.At(40, 8), kRightColour);
  EXPECT_EQ(grate.At(10, 3), kLeftColour);
  const auto wall = std::find(names.begin(), names.end(), "TWOPATCH");
  ASSERT_NE(wall, names.end());
  EXPECT_EQ(import.Assets.Walls[static_cast<size_t>(wall - names.begin())].At(40, 3), 0) << "no holes in the wall";
  int carrying = 0;
  for (const TSeg& s : import.Level.Segs) {
    if (!HasMidTex(s)) continue;
    ++carrying;
    EXPECT_EQ(s.MidTex, slot);
    EXPECT_EQ(s.MidTop, 96);
    EXPECT_EQ((std::vector<int32_t>{s.Y1, s.Y2, s.FrontFloor, s.BackFloor, s.BackCeiling}), (std::vector<int32_t>{256, 256, 0, 48, 96}));
  }
  EXPECT_GE(carrying, 1);
  EXPECT_TRUE(import.Notes.empty());
}

// A texture shown as a wall and as a grate is made twice, once for each slot; what is wrong
// with it is noted once.
TEST(LevelImportMiddle, ATextureShownAsAWallAndAsAGrateIsNotedOnce) {
  TWadWriter writer = WindowWithMiddle("BWALL");
  for (auto& [name, bytes] : writer.Lumps)
    if (name == "PBWALL") name = "GONE1";
  const TImport im = ImportMap(TWadFile::FromBytes("t.wad", writer.Bytes()), nullptr, {});
  const std::vector<std::string> names = Names(im.WallSlots);
  EXPECT_NE(std::find(names.begin(), names.end(), "BWALL"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), SeeThroughKey("BWALL")), names.end());
  EXPECT_EQ(im.Notes, (std::vector<std::string>{"texture BWALL (TEXTURE1 entry 3): its patch PBWALL (PNAMES entry 4) is "
                                                "missing; a placeholder stands in for the texture"}));
}

TEST_F(LevelImport, OpenDoorsAddTheDoorsWalls) {
  TImportOptions options;
  options.OpenDoors = true;
  const TImport open = ImportMap(*wad_, nullptr, options);
  EXPECT_EQ(open.OpenedDoors, std::vector<int>{4});
  EXPECT_EQ(open.Walls.size(), 24u);
  EXPECT_NE(ImportSummary(open, "test.wad", "out").find("  doors opened   1\n"), std::string::npos);
}

TEST_F(LevelImport, TheSummarySaysWhatWasMade) {
  const std::string s = ImportSummary(import_, "test.wad", "out");
  for (const std::string& line :
       {std::string("o2vrax-import: test.wad E1M1 -> out\n"), std::string("  sectors        5\n"),
        std::string("  lines          24\n"), std::string("  walls          22\n"),
        "  records        " + std::to_string(import_.Stats.Records) + " (the map's own SEGS: 24)\n",
        std::string("  wall 1  TWOPATCH\n"), std::string("  flat 2  sky SKY1\n"), std::string("  weapon         sprite PISGA0\n"),
        std::string("  start          128 64, eye 41, heading 0\n")})
    EXPECT_NE(s.find(line), std::string::npos) << line << "\nin\n" << s;
}

TEST_F(LevelImport, MissingPatchesTexturesAndFlatsAreNotedAndStandIn) {
  TWadWriter w = TestWad();
  for (auto& [name, bytes] : w.Lumps) {
    if (name == "PBWALL") name = "GONE1";
    if (name == "STEPFLAT") name = "GONE2";
  }
  const TWadFile wad = TWadFile::FromBytes("t.wad", w.Bytes());
  const TImport im = ImportMap(wad, nullptr, {});
  EXPECT_EQ(im.Notes, (std::vector<std::string>{
                          "texture BWALL (TEXTURE1 entry 3): its patch PBWALL (PNAMES entry 4) is missing; a placeholder "
                          "stands in for the texture",
                          "flat STEPFLAT is not between the flat markers; a placeholder stands in for it"}));
  EXPECT_NE(ImportSummary(im, "t.wad", "out").find("  note: flat STEPFLAT is not"), std::string::npos);
}

TEST_F(LevelImport, WithoutAWeaponSpriteTheDemosWeaponIsUsed) {
  TWadWriter w = TestWad();
  for (auto& [name, bytes] : w.Lumps)
    if (name == "PISGA0") name = "TROOA1";
  const TImport im = ImportMap(TWadFile::FromBytes("t.wad", w.Bytes()), nullptr, {});
  EXPECT_EQ(im.Weapon, "the demo's weapon (the WAD has no weapon sprite)");
  EXPECT_EQ(im.Assets.Gun.Pixels, DemoWeapon(im.Assets.Palette).Pixels);
  EXPECT_NE(std::count(im.Assets.Gun.Pixels.begin(), im.Assets.Gun.Pixels.end(), 255), 79 * 60);
}

// The level as the viewer sees it: loaded by its start-up, drawn by its renderer.
class ImportedLevel : public LevelImport {
 protected:
  void SetUp() override {
    LevelImport::SetUp();
    WriteImport(import_, dir_.Path() / "level");
    scene_ = StartUpIn(dir_.Path() / "level");
  }

  TTempDir dir_;
  std::shared_ptr<const TScene> scene_;
  TFramePair frames_;
};

TEST_F(ImportedLevel, TheDirectoryHoldsEveryFileAndNothingElse) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path() / "level")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.size(), 26u);  // the 24 files written, and the light table the start-up wrote
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "E1M1.bsp"));
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "SKY.BMP")) << "the map has a sky";
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "PALTBL.DAT"));
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"level"}) << "no working directory is left behind";
  EXPECT_EQ(scene_->Level.Segs.size(), static_cast<size_t>(import_.Stats.Records));
}

// Facing north from the start: the west part of the north wall shows TWOPATCH's left half left of
// its right half, its top band up and its bottom band down, and the floor's quarters lie as in
// the WAD seen from above.
TEST_F(ImportedLevel, NothingIsMirrored) {
  ASSERT_EQ(frames_.Unwritten(*scene_, {128, 64, 41, 0, 0}), 0);
  // The wall at y = 256 is 192 ahead: world x shows at column 320 + (x - 128) * 320 / 192;
  // row 102 lies at height 99.8 (texture row 28), row 251 at 10.4 (texture row 117).
  EXPECT_EQ(frames_.Pixel(120, 102), kLeftColour);           // x = 8
  EXPECT_EQ(frames_.Pixel(147, 102), kLeftColour);           // x = 24
  EXPECT_EQ(frames_.Pixel(173, 102), kRightColour);          // x = 40
  EXPECT_EQ(frames_.Pixel(200, 102), kRightColour);          // x = 56
  EXPECT_EQ(frames_.Pixel(120, 251), kLeftColour + 3);
  EXPECT_EQ(frames_.Pixel(200, 251), kRightColour + 3);
  // Floor: row 317 lies 112.1 ahead (y = 176.1, the WAD's row 15.9), row 291 144.2 ahead
  // (y = 208.2, the WAD's row 47.8); columns 366 and 274 at x = 144 and 112 on row 317.
  EXPECT_EQ(frames_.Pixel(366, 317), kFloorColour);
  EXPECT_EQ(frames_.Pixel(274, 317), kFloorColour + 10);
  EXPECT_EQ(frames_.Pixel(356, 291), kFloorColour + 5);
  // Facing east (the WAD's angle 0) through the opening over the step: B's east wall.
  ASSERT_EQ(frames_.Unwritten(*scene_, {128, 64, 41, 32, 0}), 0);
  EXPECT_EQ(frames_.Pixel(320, 190), 40);
}

TEST_F(ImportedLevel, EveryPixelIsWrittenFromViewsInsideTheLevel) {
  TWadMap map = ReadMap(*wad_, "E1M1");
  for (const TViewer& v : RandomViews(map, 300, 17)) EXPECT_EQ(frames_.Unwritten(*scene_, v), 0) << FormatView(v);
  EXPECT_GT(frames_.Unwritten(*scene_, {1000, 1000, 40, 0, 0}), 0) << "outside the level, the frame has holes";
}

}  // namespace
