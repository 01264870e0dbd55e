// The things an import keeps, the skills, and the pictures with their rotations.
#include <gtest/gtest.h>

#include <algorithm>

#include "level_import.h"
#include "map_things.h"
#include "test_wad.h"

using namespace wad_test;

namespace {

// Column x of a rotation's picture is colour 40 + 8 * rotation + x; row 0 of column 0 is
// see-through, and row 1 of column 1 is the colour kept for transparency.
TBytes RotationLump(int rotation) {
  // Steps of 8 per rotation with only three columns keep the colours of the lumps apart: rotation
  // 2 holds 56 to 58, rotation 3 holds 64 to 66. A picture taken from the wrong lump therefore
  // shows in its pixels.
  return PatchLump(3, 4, [rotation](int x, int y) { return x == 0 && y == 0 ? -1 : x == 1 && y == 1 ? 255 : 40 + 8 * rotation + x; },
                   1, 4);
}

// Builds the test map with its things replaced by the given ones. The place for the sprites is
// searched only after both Add calls, since adding lumps later could invalidate the iterator, and
// the +1 puts them right behind the S_START marker, which must exist.
TWadWriter ThingsWad(const std::vector<TThingFixture>& things) {
  TMapFixture map = TestMap();
  map.Things = things;
  TWadWriter w;
  AddMap(w, "E1M1", map);
  AddTestGraphics(w);
  const auto at = std::find_if(w.Lumps.begin(), w.Lumps.end(), [](const auto& l) { return l.first == "S_START"; }) + 1;
  // A name with two frame and rotation pairs serves two directions: TROOA2A8 is rotation 2 as
  // drawn and rotation 8 mirrored, so five lumps cover all eight. Rotation 0, as in BAR1A0, is one
  // picture for every direction.
  const std::vector<std::pair<std::string, TBytes>> sprites = {
      {"BAR1A0", PatchLump(2, 2, [](int x, int) { return 90 + x; }, 1, 2)},
      {"TROOA1", RotationLump(1)},
      {"TROOA2A8", RotationLump(2)},
      {"TROOA3A7", RotationLump(3)},
      {"TROOA4A6", RotationLump(4)},
      {"TROOA5", RotationLump(5)},
      {"POSSA1", RotationLump(1)},  // rotations 2..8 missing
  };
  w.Lumps.insert(at, sprites.begin(), sprites.end());
  return w;
}

TImport Import(const TWadWriter& w, int skill, bool things = true) {
  TImportOptions o;
  o.Skill = skill;
  o.Things = things;
  return ImportMap(TWadFile::FromBytes("t.wad", w.Bytes()), nullptr, o);
}

TEST(MapThings, KeepsTheDrawnThingsOfTheSkill) {
  // The last number is the thing's flags: 1 for skills 1 and 2, 2 for skill 3, 4 for skills 4 and
  // 5, so 7 means every skill.
  const TWadWriter w = ThingsWad({{128, 64, 90, 1},            // player start: not drawn
                                  {100, 100, 45, 2035, 7},     // barrel, every skill
                                  {120, 100, -90, 3001, 4},    // trooper, skills 4 and 5
                                  {140, 100, 0, 3001, 1},      // trooper, skills 1 and 2
                                  {160, 100, 0, 2035, 16 | 7},  // multiplayer only
                                  {180, 100, 0, 3004, 7},      // no full rotations: left out
                                  {200, 100, 0, 9999, 7}});    // unknown kind
  const TImport hard = Import(w, 4);
  // Angles come out within one turn, so -90 becomes 270. The fourth number is the index of the
  // picture set in Sprites.
  EXPECT_EQ(hard.Things.Things, (std::vector<TThing>{{100, 100, 45, 0, 0}, {120, 100, 270, 1, 0}}));
  // Seven things less the two kept: the player start and the unknown kind count as skipped too,
  // but only type 3004 earns a note.
  EXPECT_EQ(hard.Things.Skipped, 5);
  EXPECT_EQ(hard.Things.Notes, std::vector<std::string>{"thing type 3004 has no sprite POSSA; its things are left out"});
  EXPECT_EQ(Import(w, 1).Things.Things, (std::vector<TThing>{{100, 100, 45, 0, 0}, {140, 100, 0, 1, 0}}));
  // Skill 3 needs flag 2, which neither trooper has (4 and 1).
  EXPECT_EQ(Import(w, 3).Things.Things, (std::vector<TThing>{{100, 100, 45, 0, 0}}));
  EXPECT_TRUE(Import(w, 3, false).Things.Things.empty());
}

TEST(MapThings, PicturesCarryRotationsMirroredPairsAndTheTransparentIndex) {
  // The trooper stands before the barrel here, so its picture set is number 0.
  const TImport im = Import(ThingsWad({{128, 64, 90, 1}, {120, 100, 0, 3001, 7}, {100, 100, 0, 2035, 7}}), 3);
  ASSERT_EQ(im.Things.Sprites.size(), 2u);
  const TPictureSet& troo = im.Things.Sprites[0];
  ASSERT_EQ(troo.Rotations.size(), 8u);
  // Entry 255 starts at byte 3 * 255 = 765 of the palette. Index 255 means see-through in the
  // result, so a solid pixel of that colour must take another one.
  const uint8_t stand = NearestColour(im.Assets.Palette, im.Assets.Palette[765], im.Assets.Palette[766],
                                      im.Assets.Palette[767], 255);
  // Rotation r (0-based) shows lump rotation r + 1; 5, 6 and 7 mirror 3, 2 and 1.
  const int shown[8] = {1, 2, 3, 4, 5, 4, 3, 2};
  for (int r = 0; r < 8; ++r) {
    const TSpritePicture& p = troo.Rotations[static_cast<size_t>(r)];
    const bool mirrored = r >= 5;
    EXPECT_EQ(p.Width, 3);
    EXPECT_EQ(p.Height, 4);
    EXPECT_EQ(p.Left, 1) << r;  // mirrored: 3 - 1 - 1, the same column from the right
    EXPECT_EQ(p.Top, 4);
    for (int x = 0; x < 3; ++x) {
      const int source = mirrored ? 2 - x : x;
      for (int y = 0; y < 4; ++y) {
        // Pixels lie column by column, four rows each. For r = 5 and x = 0 the source is column 2
        // of lump 4, so the colour is 40 + 32 + 2 = 74.
        const int expected = source == 0 && y == 0 ? 255 : source == 1 && y == 1 ? stand : 40 + 8 * shown[r] + source;
        EXPECT_EQ(p.Pixels[static_cast<size_t>(x * 4 + y)], expected) << "rotation " << r << " at " << x << "," << y;
      }
    }
  }
  ASSERT_EQ(im.Things.Sprites[1].Rotations.size(), 1u);
  EXPECT_EQ(im.Things.Sprites[1].Rotations[0], (TSpritePicture{2, 2, 1, 2, {90, 90, 91, 91}}));
  // The files carry them as written.
  const std::vector<TAssetFile> files = ImportFiles(im);
  const auto file = [&](const char* name) {
    return std::find_if(files.begin(), files.end(), [&](const TAssetFile& f) { return f.Name == name; });
  };
  ASSERT_NE(file(kThingsFile), files.end());
  ASSERT_NE(file(kSpritesFile), files.end());
  // Reading the written files back must give equal things and pictures, so writer and reader are
  // held to one format.
  EXPECT_EQ(ParseThings(std::string(file(kThingsFile)->Bytes.begin(), file(kThingsFile)->Bytes.end()), "T"), im.Things.Things);
  EXPECT_EQ(DecodeSprites(file(kSpritesFile)->Bytes, "S"), im.Things.Sprites);
  EXPECT_NE(ImportSummary(im, "t.wad", "out").find("  things         2 in 2 picture sets (1 left out)"), std::string::npos);
}

}  // namespace
