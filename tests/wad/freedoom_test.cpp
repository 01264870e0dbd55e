// Every map of both Freedoom WADs: it imports, the viewer's start-up loads it, its tree is a
// proper partition, and frames from views inside it leave no pixel unwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "level_checks.h"
#include "partition_check.h"
#include "level_import.h"
#include "level_views.h"
#include "map_walls.h"
#include "texture_slots.h"
#include "things_format.h"
#include "viewer_motion.h"
#include "wad_graphics.h"

using namespace wad_test;

namespace {

struct TFreedoomMap {
  const char* Wad;
  std::string Map;
};
void PrintTo(const TFreedoomMap& m, std::ostream* os) { *os << m.Wad << " " << m.Map; }

std::string MapName(const char* format, int a, int b = 0) {
  char name[16];
  std::snprintf(name, sizeof name, format, a, b);
  return name;
}

// E1M1 .. E4M9 and MAP01 .. MAP32.
std::vector<TFreedoomMap> AllMaps() {
  std::vector<TFreedoomMap> maps;
  for (int e = 1; e <= 4; ++e)
    for (int m = 1; m <= 9; ++m) maps.push_back({"freedoom1.wad", MapName("E%dM%d", e, m)});
  for (int m = 1; m <= 32; ++m) maps.push_back({"freedoom2.wad", MapName("MAP%02d", m)});
  return maps;
}

// The records' light fields are those of the sectors their walls face or open onto, every one:
// the sector's light and the mark of a sky ceiling. A map with a sky has its panorama loaded.
void ExpectTheLightAndSkyOfEverySector(const TWadFile& wad, const TWadMap& map, const TScene& scene) {
  const TWadGraphics graphics({&wad});
  std::set<int32_t> sectorFields, recordFields;
  bool mapHasSky = false;
  for (const TMapWall& w : MakeMapWalls(map, [&](const std::string& t) { return graphics.TextureHeight(t); }))
    for (int sector : {w.Front, w.Back}) {
      const TWadSector& s = map.Sectors[static_cast<size_t>(sector)];
      sectorFields.insert(std::clamp<int32_t>(s.Light, 0, 255) | (IsSkyCeiling(s) ? kSkyCeiling : 0));
      mapHasSky = mapHasSky || IsSkyCeiling(s);
    }
  bool recordsHaveSky = false;
  for (const TSeg& s : scene.Level.Segs) {
    recordFields.insert({s.FrontLight, s.BackLight});
    recordsHaveSky = recordsHaveSky || HasSky(s);
  }
  EXPECT_EQ(recordFields, sectorFields);
  EXPECT_GT(recordFields.size(), 1u) << "a map lit alike throughout";
  EXPECT_EQ(recordsHaveSky, mapHasSky);
  EXPECT_EQ(scene.Assets.Sky != nullptr, mapHasSky);
}

// The middle textures of the map's two-sided lines are carried by records exactly when the map's
// openings show any, each in a see-through slot, and no wall shows a see-through slot.
void ExpectMiddleTexturesInSeeThroughSlots(const TWadFile& wad, const TWadMap& map, const TImport& import,
                                           const TScene& scene) {
  const TWadGraphics graphics({&wad});
  bool mapHasMid = false;
  for (const TMapWall& w : MakeMapWalls(map, [&](const std::string& t) { return graphics.TextureHeight(t); }))
    mapHasMid = mapHasMid || !w.MidTexture.empty();
  // A see-through slot is named by its texture's key, which ends as the key of no name does.
  const std::string seeThroughEnd = SeeThroughKey("");
  const auto seeThrough = [&](int32_t slot) {
    const std::string& name = import.WallSlots.at(static_cast<size_t>(slot)).Name;
    return name.size() > seeThroughEnd.size() && name.ends_with(seeThroughEnd);
  };
  bool recordsHaveMid = false;
  for (const TSeg& s : scene.Level.Segs) {
    EXPECT_FALSE(seeThrough(s.WallTex)) << import.WallSlots[static_cast<size_t>(s.WallTex)].Name;
    if (!HasMidTex(s)) continue;
    recordsHaveMid = true;
    EXPECT_TRUE(seeThrough(s.MidTex)) << import.WallSlots[static_cast<size_t>(s.MidTex)].Name;
    EXPECT_FALSE(IsSolid(s));
  }
  EXPECT_EQ(recordsHaveMid, mapHasMid);
}

class FreedoomMap : public ::testing::TestWithParam<TFreedoomMap> {
 protected:
  void ImportLoadAndDraw(bool openDoors);
};

// The wall textures the map's walls show and the flats of its open sectors (the sky as one),
// counted from the map itself; up to a hundred of each get a slot of their own, and the
// records use every slot.
void ExpectASlotForEveryTexture(const TWadFile& wad, const TWadMap& map, const TImport& import, const TScene& scene) {
  const TWadGraphics graphics({&wad});
  std::set<std::string> walls, flats;
  for (const TMapWall& w : MakeMapWalls(map, [&](const std::string& t) { return graphics.TextureHeight(t); })) {
    if (!w.Texture.empty()) walls.insert(w.Texture);
    if (!w.MidTexture.empty()) walls.insert(SeeThroughKey(w.MidTexture));
  }
  for (const TWadSector& s : map.Sectors)
    if (!IsClosed(s)) flats.insert({s.FloorFlat, IsSkyCeiling(s) ? std::string("sky") : s.CeilingFlat});
  const size_t slots = static_cast<size_t>(kSlotCount);
  EXPECT_EQ(import.WallSlots.size(), std::min(walls.size(), slots));
  EXPECT_EQ(import.FlatSlots.size(), std::min(flats.size(), slots));
  std::set<int32_t> wallSlotsUsed;
  for (const TSeg& s : scene.Level.Segs) {
    wallSlotsUsed.insert(s.WallTex);
    if (HasMidTex(s)) wallSlotsUsed.insert(s.MidTex);
  }
  if (walls.size() <= slots) {
    EXPECT_EQ(wallSlotsUsed.size(), walls.size());
    for (const TSlotUse& use : import.WallSlots) EXPECT_TRUE(use.StandsFor.empty()) << use.Name;
  }
  if (flats.size() <= slots)
    for (const TSlotUse& use : import.FlatSlots) EXPECT_TRUE(use.StandsFor.empty()) << use.Name;
}

void FreedoomMap::ImportLoadAndDraw(bool openDoors) {
  const std::filesystem::path path = std::filesystem::path(O2VRAX_FREEDOOM_DIR) / GetParam().Wad;
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: scripts/fetch-freedoom.sh fetches it";
  const TWadFile wad = TWadFile::Open(path.string());
  TImportOptions options;
  options.Map = GetParam().Map;
  options.OpenDoors = openDoors;
  const TImport import = ImportMap(wad, nullptr, options);
  EXPECT_EQ(import.MapName, GetParam().Map);
  EXPECT_TRUE(import.Notes.empty()) << import.Notes.front();
  const std::vector<std::string> breaks = TexXBreaks(import);
  EXPECT_TRUE(breaks.empty()) << breaks.size() << " records, the first " << breaks.front();

  TTempDir dir;
  WriteImport(import, dir.Path() / "level");
  const std::shared_ptr<const TScene> scene = StartUpIn(dir.Path() / "level");
  EXPECT_EQ(scene->Level.Segs.size(), static_cast<size_t>(import.Stats.Records));
  // Its things of the default skill, each with a sprite the WAD has, load with the level.
  EXPECT_FALSE(import.Things.Things.empty());
  EXPECT_TRUE(import.Things.Notes.empty()) << import.Things.Notes.front();
  EXPECT_EQ(scene->Things, import.Things.Things);
  EXPECT_EQ(scene->Sprites, import.Things.Sprites);
  EXPECT_TRUE(FindBadChildLinks(scene->LevelName, scene->Level.Segs).empty());
  size_t faults = 0;
  const TLevelProblems problems = FindPartitionFaults(scene->LevelName, scene->Level.Segs, 1, &faults);
  EXPECT_EQ(faults, 0u) << (problems.empty() ? std::string() : problems.front().Message);

  TFramePair frames;
  TWadMap map = ReadMap(wad, GetParam().Map);
  if (openDoors) {
    EXPECT_EQ(OpenDoors(map), import.OpenedDoors);
  }
  ExpectASlotForEveryTexture(wad, map, import, *scene);
  ExpectTheLightAndSkyOfEverySector(wad, map, *scene);
  ExpectMiddleTexturesInSeeThroughSlots(wad, map, import, *scene);
  for (const TViewer& v : RandomViews(map, 20, 1 + static_cast<uint32_t>(import.Lines)))
    EXPECT_EQ(frames.Unwritten(*scene, v), 0) << "view " << FormatView(v);
  // The start is a view inside the level too.
  EXPECT_EQ(frames.Unwritten(*scene, import.Level.Start),
            0);
}

TEST_P(FreedoomMap, ImportsLoadsAndDrawsEveryPixel) { ImportLoadAndDraw(false); }

// With every door open, views stand in doorways too.
TEST_P(FreedoomMap, WithOpenDoorsImportsLoadsAndDrawsEveryPixel) { ImportLoadAndDraw(true); }

INSTANTIATE_TEST_SUITE_P(Freedoom, FreedoomMap, ::testing::ValuesIn(AllMaps()),
                         [](const ::testing::TestParamInfo<TFreedoomMap>& info) { return info.param.Map; });

}  // namespace

namespace {

// The grates and bars of every map: each map whose two-sided lines name MIDGRATE, MIDBARS1 or
// MIDBARS3 gets a see-through slot for it, with holes, and records that carry it.
TEST(FreedoomGrates, GratesAndBarsBecomeSeeThroughSlotsThatRecordsCarry) {
  const std::filesystem::path dir(O2VRAX_FREEDOOM_DIR);
  if (!std::filesystem::exists(dir / "freedoom1.wad") || !std::filesystem::exists(dir / "freedoom2.wad"))
    GTEST_SKIP() << "the Freedoom WADs are missing: scripts/fetch-freedoom.sh fetches them";
  int mapsWithGrates = 0, mapsWithMid = 0;
  size_t midRecords = 0;
  for (const TFreedoomMap& m : AllMaps()) {
    SCOPED_TRACE(m.Map);
    const TWadFile wad = TWadFile::Open((dir / m.Wad).string());
    TImportOptions options;
    options.Map = m.Map;
    options.Things = false;
    const TImport import = ImportMap(wad, nullptr, options);
    std::set<int32_t> carried;
    for (const TSeg& s : import.Level.Segs)
      if (HasMidTex(s)) carried.insert(s.MidTex), ++midRecords;
    mapsWithMid += !carried.empty();
    const TWadMap map = ReadMap(wad, m.Map);
    std::set<std::string> grates;
    for (const TWadLine& l : map.Lines)
      for (uint16_t side : l.Side)
        if (l.Side[0] != kNoSide && l.Side[1] != kNoSide && side != kNoSide)
          if (const std::string& mid = map.Sides[side].Middle; mid == "MIDGRATE" || mid == "MIDBARS1" || mid == "MIDBARS3")
            grates.insert(mid);
    mapsWithGrates += !grates.empty();
    for (const std::string& grate : grates) {
      SCOPED_TRACE(grate);
      // Its own slot, or on a map of more than a hundred textures maybe the slot that stands in.
      const auto holds = [&](const TSlotUse& use) {
        return use.Name == SeeThroughKey(grate) ||
               std::count(use.StandsFor.begin(), use.StandsFor.end(), SeeThroughKey(grate)) != 0;
      };
      const size_t slot = static_cast<size_t>(std::find_if(import.WallSlots.begin(), import.WallSlots.end(), holds) -
                                              import.WallSlots.begin());
      ASSERT_LT(slot, import.WallSlots.size());
      const TPicture& picture = import.Assets.Walls[slot];
      const auto holes = std::count(picture.Pixels.begin(), picture.Pixels.end(), kSpriteTransparent);
      EXPECT_GT(holes, 0);
      EXPECT_LT(holes, static_cast<std::ptrdiff_t>(picture.Pixels.size()));
      EXPECT_TRUE(carried.count(static_cast<int32_t>(slot)));
    }
  }
  std::printf("%d of %zu maps have grates or bars, %d carry middle textures, in %zu records\n", mapsWithGrates,
              AllMaps().size(), mapsWithMid, midRecords);
  EXPECT_GT(mapsWithGrates, 10);
}

// E1M1's start faces a strip of lower floor 16 units wide and, beyond it, the pit: a body
// walking straight on stands over the strip and drops into the pit.
TEST(FreedoomWalk, E1M1StartWalksForwardIntoThePit) {
  const std::filesystem::path path = std::filesystem::path(O2VRAX_FREEDOOM_DIR) / "freedoom1.wad";
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: scripts/fetch-freedoom.sh fetches it";
  TImportOptions options;
  options.Map = "E1M1";
  const TImport import = ImportMap(TWadFile::Open(path.string()), nullptr, options);
  TTempDir dir;
  WriteImport(import, dir.Path() / "level");
  const std::shared_ptr<const TScene> scene = StartUpIn(dir.Path() / "level");
  TViewer viewer = scene->Level.Start;
  TViewerMotion motion(scene->Level);
  viewer = motion.SetWalking(viewer, true);
  const int32_t startEye = viewer.EyeZ;
  const int32_t startX = viewer.X, startY = viewer.Y;
  // Three seconds of the Up key at 60 passes a second.
  for (int pass = 0; pass < 180; ++pass) {
    TMotionRequest up;
    up.Forward = 256.0 / 60;
    up.PassSeconds = 1.0 / 60;
    viewer = motion.Step(viewer, up);
  }
  // Facing east: past the strip's far line at X 64, and well on.
  EXPECT_GT(viewer.X, 64 + 16) << viewer.X << "," << viewer.Y;
  EXPECT_GT(std::hypot(viewer.X - startX, viewer.Y - startY), 400) << viewer.X << "," << viewer.Y;
  EXPECT_LT(viewer.EyeZ, startEye) << viewer.X << "," << viewer.Y;
}

}  // namespace
