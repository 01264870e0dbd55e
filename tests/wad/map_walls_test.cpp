// The walls, doors, start and sectors of the test map, against values worked out by hand.
#include <gtest/gtest.h>

#include "map_walls.h"
#include "test_wad.h"

using namespace wad_test;

namespace {

struct TExpectedWall {
  int Line;
  int32_t X1, Y1, X2, Y2, FrontFloor, BackFloor, BackCeiling, FrontCeiling;
  const char* Texture;
  int32_t TexX, TexY;
  int Front, Back;
};

class MapWalls : public ::testing::Test {
 protected:
  // The map is read anew for each test, so a test may change map_ freely without touching the
  // others.
  void SetUp() override {
    const TBytes bytes = TestWad().Bytes();
    wad_ = std::make_unique<TWadFile>(TWadFile::FromBytes("test.wad", bytes));
    map_ = ReadMap(*wad_, "E1M1");
  }

  // Stands in for the texture lookup. The height matters where a texture is placed by its bottom
  // edge: WINUP starts at the window's ceiling, 96, and is 32 high, so its top is at 128 and TexY
  // is -128.
  static int Height(const std::string& texture) {
    if (texture == "DOORTEX") return 72;
    if (texture == "WINUP") return 32;
    return 128;
  }

  // Compares by position, so the order of the records counts as well as their content. The size is
  // asserted first because the loop indexes `expected` with the index of `walls`.
  void ExpectWalls(const std::vector<TExpectedWall>& expected) {
    const std::vector<TMapWall> walls = MakeMapWalls(map_, Height);
    ASSERT_EQ(walls.size(), expected.size());
    for (size_t i = 0; i < walls.size(); ++i) {
      const TExpectedWall& e = expected[i];
      const TMapWall& w = walls[i];
      const TSeg& s = w.Record.Seg;
      SCOPED_TRACE("wall " + std::to_string(i) + " of line " + std::to_string(e.Line));
      EXPECT_EQ(w.Record.Line, e.Line);
      // The eight numbers are compared as one vector, so a failure prints the whole geometry of
      // the wall at once.
      EXPECT_EQ((std::vector<int32_t>{s.X1, s.Y1, s.X2, s.Y2, s.FrontFloor, s.BackFloor, s.BackCeiling, s.FrontCeiling}),
                (std::vector<int32_t>{e.X1, e.Y1, e.X2, e.Y2, e.FrontFloor, e.BackFloor, e.BackCeiling, e.FrontCeiling}));
      EXPECT_EQ(w.Texture, e.Texture);
      EXPECT_EQ(s.TexX, e.TexX);
      EXPECT_EQ(s.TexY, e.TexY);
      EXPECT_EQ(w.Front, e.Front);
      EXPECT_EQ(w.Back, e.Back);
    }
  }

  std::unique_ptr<TWadFile> wad_;
  TWadMap map_;
};

// Sectors: 0 room A, 1 step B, 2 window W, 3 room C (sky), 4 door D (closed).
const std::vector<TExpectedWall> kClosedDoorWalls = {
    {0, 0, 0, 0, 256, 0, 0, 0, 128, "TWOPATCH", 5, -131, 0, 0},       // offsets 5 and 3
    {1, 0, 256, 96, 256, 0, 0, 0, 128, "TWOPATCH", 0, -128, 0, 0},
    {2, 96, 256, 160, 256, 0, 48, 96, 128, "WINLOW", 0, -48, 0, 2},   // the window's sill, its top at 48
    {3, 160, 256, 192, 256, 0, 0, 0, 128, "TWOPATCH", 0, -128, 0, 0},
    {4, 192, 256, 224, 256, 0, 0, 0, 128, "DOORTEX", 0, -72, 0, 0},   // the closed door, standing on the floor
    {5, 224, 256, 256, 256, 0, 0, 0, 128, "TWOPATCH", 0, -128, 0, 0},
    {6, 256, 256, 256, 128, 0, 0, 0, 128, "TWOPATCH", 0, -128, 0, 0},
    {7, 256, 128, 256, 0, 0, 16, 128, 128, "STEPTEX", 0, -128, 0, 1}, // lower unpegged: top at the ceiling
    {8, 256, 0, 0, 0, 0, 0, 0, 128, "TWOPATCH", 0, -128, 0, 0},
    {9, 256, 128, 384, 128, 16, 16, 16, 128, "BWALL", 0, -128, 1, 1},
    {10, 384, 128, 384, 0, 16, 16, 16, 128, "BWALL", 0, -128, 1, 1},
    {11, 384, 0, 256, 0, 16, 16, 16, 128, "BWALL", 0, -128, 1, 1},
    {12, 96, 256, 96, 272, 48, 48, 48, 96, "WINSIDE", 0, -96, 2, 2},
    {13, 160, 272, 96, 272, 0, 48, 96, 160, "WINUP", 9, -128, 3, 2},  // from C: the upper wall is larger
    {14, 160, 272, 160, 256, 48, 48, 48, 96, "WINSIDE", 0, -96, 2, 2},
    {15, 0, 272, 0, 400, 0, 0, 0, 160, "CWALL", 7, -160, 3, 3},
    {16, 0, 400, 256, 400, 0, 0, 0, 160, "CWALL", 7, -160, 3, 3},
    {17, 256, 400, 256, 272, 0, 0, 0, 160, "CWALL", 7, -160, 3, 3},
    {18, 256, 272, 224, 272, 0, 0, 0, 160, "CWALL", 7, -160, 3, 3},
    {19, 224, 272, 192, 272, 0, 0, 0, 160, "DOORTEX", 7, -72, 3, 3},
    {20, 192, 272, 160, 272, 0, 0, 0, 160, "CWALL", 7, -160, 3, 3},
    {21, 96, 272, 0, 272, 0, 0, 0, 160, "CWALL", 7, -160, 3, 3},
};

TEST_F(MapWalls, EveryVisibleSideOfTheTestMapBecomesOneRecord) { ExpectWalls(kClosedDoorWalls); }

// The door lies between ceilings of 128 (room A) and 160 (room C), so it opens to 128 - 4 = 124.
// OpenDoors changes the map in place and returns the sectors it raised, so the walls have to be
// made after it.
TEST_F(MapWalls, OpenDoorsRaiseTheDoorToTheLowestCeilingBesideItLessFour) {
  EXPECT_EQ(DoorSectors(map_), std::vector<int>{4});
  EXPECT_EQ(OpenDoors(map_), std::vector<int>{4});
  EXPECT_EQ(map_.Sectors[4].Ceiling, 124);
  std::vector<TExpectedWall> walls = kClosedDoorWalls;
  // In this table the index equals the line number. The solid door becomes an opening with sector
  // 4 behind it, and DOORTEX now stands on the door's raised ceiling: 124 + 72 = 196.
  walls[4] = {4, 192, 256, 224, 256, 0, 0, 124, 128, "DOORTEX", 0, -196, 0, 4};  // the lintel above the open door
  walls[19] = {19, 224, 272, 192, 272, 0, 0, 124, 160, "DOORTEX", 7, -196, 3, 4};
  walls.push_back({22, 192, 256, 192, 272, 0, 0, 0, 124, "DOORTRAK", 0, -124, 4, 4});  // the door's own sides
  walls.push_back({23, 224, 272, 224, 256, 0, 0, 0, 124, "DOORTRAK", 0, -124, 4, 4});
  ExpectWalls(walls);
  EXPECT_EQ(OpenDoors(map_), std::vector<int>{}) << "an open door stays as it is";
}

TEST_F(MapWalls, DoorsOpenedFromAfarAreTheSectorsWithTheLineTag) {
  map_.Lines[0].Special = 103;  // a switch that opens the tagged sectors
  map_.Lines[0].Tag = 5;
  map_.Sectors[1].Tag = 5;
  map_.Lines[4].Special = 0;
  EXPECT_EQ(DoorSectors(map_), std::vector<int>{1});
  // The tag 5 stays on both the line and the sector, so the kind of special decides, not the
  // matching tag.
  map_.Lines[0].Special = 11;  // the exit switch moves no sector
  EXPECT_EQ(DoorSectors(map_), std::vector<int>{});
}

TEST_F(MapWalls, NoUpperWallShowsBetweenTwoSkies) {
  map_.Sectors[2].CeilingFlat = kSkyFlat;  // the window's ceiling, 96, below C's sky at 160
  const std::vector<TMapWall> walls = MakeMapWalls(map_, Height);
  ASSERT_EQ(walls.size(), kClosedDoorWalls.size());
  const TSeg& fromC = walls[13].Record.Seg;
  EXPECT_EQ(fromC.BackCeiling, 160);
  EXPECT_EQ(walls[13].Texture, "WINUP") << "the sill is what shows, with the side's only texture";
}

TEST_F(MapWalls, TwoSidesAlikeNeedNoRecordAndALineWithOnlyABackSideTurnsRound) {
  map_.Sectors[2] = map_.Sectors[0];  // the window as high as room A: nothing to see between them
  map_.Sectors[2].Ceiling = 128;
  std::vector<TMapWall> walls = MakeMapWalls(map_, Height);
  EXPECT_TRUE(std::none_of(walls.begin(), walls.end(), [](const TMapWall& w) { return w.Record.Line == 2; }));

  map_ = ReadMap(*wad_, "E1M1");
  // Swapping both the ends and the sides describes the same wall with its only side at the back.
  // The record must still run from (0, 0) to (0, 256), as it does for the unchanged line, so that
  // its front faces room A.
  std::swap(map_.Lines[0].V1, map_.Lines[0].V2);
  std::swap(map_.Lines[0].Side[0], map_.Lines[0].Side[1]);
  walls = MakeMapWalls(map_, Height);
  ASSERT_FALSE(walls.empty());
  const TSeg& s = walls[0].Record.Seg;
  EXPECT_EQ((std::vector<int32_t>{s.X1, s.Y1, s.X2, s.Y2}), (std::vector<int32_t>{0, 0, 0, 256}));
}

// The window's line (2) between room A (floor 0, ceiling 128) and the window W (48, 96) with a
// middle texture on both sides: an opening faces each side and carries it, hung from the lower
// ceiling or, lower-unpegged, standing on the higher floor (WINSIDE is 128 high here), moved up
// by its side's y offset. The area is what shows of it between 48 and 96 on the 64-unit line.
TEST_F(MapWalls, AMiddleTextureOnATwoSidedLineGoesToAnOpeningFacingEachSideThatNamesIt) {
  // Worked tops: the lower ceiling is 96, so offsets 8 and -70 give 104 and 26; standing on the
  // higher floor gives 48 + 128 = 176. With offset -40 the top is 56, and only the 8 units above
  // the sill at 48 show.
  const struct {
    const char* What;
    int Flags, FrontYOffset, BackYOffset;
    std::string BackMiddle;
    int32_t FrontTop, BackTop;
    double FrontArea;
  } cases[] = {
      {"hung from the lower ceiling", 0, 0, 0, "WINSIDE", 96, 96, 64 * 48},
      {"moved by each side's y offset", 0, 8, -70, "WINSIDE", 104, 26, 64 * 48},
      {"standing on the higher floor", kLowerUnpegged, 0, 0, "WINSIDE", 176, 176, 64 * 48},
      {"only the front names one", 0, -40, 0, "-", 56, 0, 64 * 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Starts from the unchanged map, or the flags and offsets of one case would carry over into
    // the next.
    map_ = ReadMap(*wad_, "E1M1");
    TWadLine& line = map_.Lines[2];
    // The flag is added to those the line already has, which stay set.
    line.Flags = static_cast<uint16_t>(line.Flags | c.Flags);
    map_.Sides[line.Side[0]].Middle = "WINSIDE", map_.Sides[line.Side[0]].YOffset = c.FrontYOffset;
    map_.Sides[line.Side[1]].Middle = c.BackMiddle, map_.Sides[line.Side[1]].YOffset = c.BackYOffset;
    std::vector<const TMapWall*> front, back;
    const std::vector<TMapWall> walls = MakeMapWalls(map_, Height);
    for (const TMapWall& w : walls)
      if (w.Record.Line == 2) (w.Front == 0 ? front : back).push_back(&w);
    ASSERT_EQ(front.size(), 1u);
    // From the window, room A's floor is lower and its ceiling higher, so no wall part shows;
    // without a middle texture that side gets no record.
    ASSERT_EQ(back.size(), c.BackMiddle == "-" ? 0u : 1u);
    EXPECT_EQ(front[0]->MidTexture, "WINSIDE");
    EXPECT_EQ(front[0]->Record.Seg.MidTop, c.FrontTop);
    EXPECT_EQ(front[0]->MidArea, c.FrontArea);
    EXPECT_EQ(front[0]->Texture, "WINLOW") << "the sill keeps the wall texture";
    for (const TMapWall* w : back) {
      EXPECT_EQ(w->MidTexture, "WINSIDE");
      EXPECT_EQ(w->Record.Seg.MidTop, c.BackTop);
      EXPECT_TRUE(w->Opening);
      EXPECT_EQ(w->Back, 0);
    }
  }
  // Elsewhere no record carries one.
  for (const TMapWall& w : MakeMapWalls(ReadMap(*wad_, "E1M1"), Height)) EXPECT_EQ(w.MidTexture, "") << w.Record.Line;
}

TEST_F(MapWalls, SectorsHaveTheirAreasAndHoldTheirPoints) {
  // Width times height of each: 256 x 256, 128 x 128, 64 x 16, 256 x 128 and 32 x 16. Whole
  // numbers this small are exact in a double, so plain equality holds.
  EXPECT_EQ(SectorAreas(map_), (std::vector<double>{65536, 16384, 1024, 32768, 512}));
  const struct {
    double X, Y;
    int Sector;
  } points[] = {{128, 64, 0}, {300, 40, 1}, {128, 260, 2}, {10, 399, 3}, {200, 264, 4},
                {300, 200, -1}, {-5, 10, -1}, {500, 10, -1}, {50, 264, -1}};
  // A point in no sector gives -1, also within the map's bounds: (50, 264) lies in the solid strip
  // between rooms A and C.
  for (const auto& p : points) EXPECT_EQ(SectorAt(map_, p.X, p.Y), p.Sector) << p.X << ", " << p.Y;
}

TEST_F(MapWalls, TheStartIsPlayerOnesWithTheEye41AboveTheFloor) {
  const TMapStart s = FindStart(*wad_, map_);
  EXPECT_EQ((std::vector<int32_t>{s.X, s.Y, s.EyeZ, s.Heading, s.Sector}), (std::vector<int32_t>{128, 64, 41, 0, 0}));
  map_.Things[1].X = 300, map_.Things[1].Y = 40;  // on the step
  // The eye follows the floor under the start: 16 + 41 = 57.
  EXPECT_EQ(FindStart(*wad_, map_).EyeZ, 57);
  // A start outside every sector has no floor to stand on and is an error.
  map_.Things[1].X = 1000;
  EXPECT_THROW(FindStart(*wad_, map_), EWadError);
  // With the type changed no player 1 start remains, which gives its own message, naming the WAD
  // and the lump.
  map_.Things[1].Type = 2;
  try {
    FindStart(*wad_, map_);
    FAIL() << "no start, no level";
  } catch (const EWadError& e) {
    EXPECT_STREQ(e.what(), "test.wad: lump 1 (THINGS of E1M1): there is no player 1 start (a thing of type 1)");
  }
}

// A turn has 128 steps of 2.8125 degrees, and the result is rounded to the nearest and wrapped
// into 0 to 127. For 3 degrees, (90 - 3) / 2.8125 = 30.9 gives 31; for 92 it is -0.7, so -1, which
// wraps to 127.
TEST(HeadingOfAngle, DegreesCounterClockwiseFromEastBecomeStepsClockwiseFromNorth) {
  const struct {
    int32_t Degrees, Heading;
  } cases[] = {{90, 0}, {0, 32}, {270, 64}, {180, 96}, {45, 16}, {135, 112}, {-90, 64}, {360, 32}, {450, 0},
               {1, 32}, {3, 31}, {89, 0}, {92, 127}};
  for (const auto& c : cases) EXPECT_EQ(HeadingOfAngle(c.Degrees), c.Heading) << c.Degrees;
}

}  // namespace
