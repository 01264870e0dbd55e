// Which records a shared edge becomes, for every way the heights on its two sides can relate.
#include <set>

#include "builder_test_util.h"

namespace {

// Two rooms side by side: "west" on x 0..128, "east" on x 128..256, sharing the edge x = 128.
std::string TwoRooms(int westFloor, int westCeiling, int eastFloor, int eastCeiling) {
  auto room = [](const char* name, int x0, int floor, int ceiling, int flat) {
    return std::string("sector ") + name + "\n  floor " + std::to_string(floor) + " " + std::to_string(flat) +
           "\n  ceiling " + std::to_string(ceiling) + " " + std::to_string(flat + 1) + "\n  wall " +
           std::to_string(flat) + "\n  " + std::to_string(x0) + " 0\n  " + std::to_string(x0) + " 128\n  " +
           std::to_string(x0 + 128) + " 128\n  " + std::to_string(x0 + 128) + " 0\n  " + std::to_string(x0) +
           " 0\nend\n";
  };
  return "start 64 64 eye " + std::to_string(westFloor + 1) + " heading 0\n" +
         room("west", 0, westFloor, westCeiling, 2) + room("east", 128, eastFloor, eastCeiling, 6);
}

// The records on the shared edge x = 128, by the sector their front (right-hand side) faces:
// one facing west runs from north to south, one facing east from south to north.
struct TSharedEdge {
  std::vector<TSeg> FacingWest, FacingEast;
};

TSharedEdge SharedEdge(const TBuild& b) {
  TSharedEdge e;
  for (const TWallRecord& w : b.Walls) {
    const TSeg& s = w.Seg;
    if (s.X1 != 128 || s.X2 != 128) continue;
    (s.Y1 > s.Y2 ? e.FacingWest : e.FacingEast).push_back(s);
  }
  return e;
}

struct TCase {
  const char* What;
  int WestFloor, WestCeiling, EastFloor, EastCeiling;
  bool FacingWest, FacingEast;  // which records the shared edge gets
  bool Solid;
};

const TCase kCases[] = {
    {"same heights: one record, from the first sector", 0, 128, 0, 128, true, false, false},
    {"step up to the east: only the west sees the riser", 0, 128, 16, 128, true, false, false},
    {"step down to the east: only the east sees the riser", 16, 128, 0, 128, false, true, false},
    {"window: the east is a sill, the west sees both walls", 0, 128, 32, 96, true, false, false},
    {"lower ceiling to the west: the east sees the lintel", 0, 96, 0, 128, false, true, false},
    {"both see a wall: riser from the west, lintel from the east", 0, 96, 16, 128, true, true, false},
    {"no gap between the heights: solid from both sides", 0, 64, 64, 128, true, true, true},
};

// A room of TwoRooms: its heights, and its slot: the wall and floor slot, the ceiling one above.
struct TRoom {
  int Floor, Ceiling, Slot;
};

void ExpectFacing(const TSeg& s, const TRoom& front, const TRoom& back, bool solid) {
  EXPECT_EQ(s.FrontFloor, front.Floor);
  EXPECT_EQ(s.FrontCeiling, front.Ceiling);
  EXPECT_EQ(s.WallTex, front.Slot);
  EXPECT_EQ(s.FrontFloorTex, front.Slot);
  EXPECT_EQ(s.FrontCeilTex, front.Slot + 1);
  if (solid) {
    EXPECT_EQ(s.BackFloor, s.BackCeiling);
    return;
  }
  EXPECT_EQ(s.BackFloor, back.Floor);
  EXPECT_EQ(s.BackCeiling, back.Ceiling);
  EXPECT_EQ(s.BackFloorTex, back.Slot);
  EXPECT_EQ(s.BackCeilTex, back.Slot + 1);
}

TEST(WallRecords, SharedEdgeGetsARecordFacingEachSideThatSeesAWall) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    const TBuild b = BuildLevel(TwoRooms(c.WestFloor, c.WestCeiling, c.EastFloor, c.EastCeiling), "rooms");
    const TSharedEdge e = SharedEdge(b);
    ASSERT_EQ(e.FacingWest.size(), c.FacingWest ? 1u : 0u);
    ASSERT_EQ(e.FacingEast.size(), c.FacingEast ? 1u : 0u);
    const TRoom west{c.WestFloor, c.WestCeiling, 2}, east{c.EastFloor, c.EastCeiling, 6};
    for (const TSeg& s : e.FacingWest) ExpectFacing(s, west, east, c.Solid);
    for (const TSeg& s : e.FacingEast) ExpectFacing(s, east, west, c.Solid);
  }
}

// The west room lit at 96, the east one at 200 (given after its vertices), or unlit: every
// record's sides carry the light of the room they face into.
TEST(WallRecords, RecordsCarryTheLightOfTheSectorsTheirSidesFace) {
  std::string map = TwoRooms(0, 96, 16, 128);
  map.insert(map.find("  wall 2"), "  light 96\n");
  map.insert(map.rfind("end"), "  light 200\n");
  const TBuild b = BuildLevel(map, "rooms");
  int shared = 0;
  for (const TWallRecord& w : b.Walls) {
    const TSeg& s = w.Seg;
    const bool facesWest = s.X1 < 128 || s.X2 < 128 || (s.X1 == 128 && s.Y1 > s.Y2);
    EXPECT_EQ(s.FrontLight, facesWest ? 96 : 200) << w.Line;
    if (s.X1 == 128 && s.X2 == 128) {
      ++shared;
      EXPECT_EQ(s.BackLight, facesWest ? 200 : 96) << w.Line;
    } else {
      EXPECT_EQ(s.BackLight, s.FrontLight) << w.Line;
    }
  }
  EXPECT_EQ(shared, 2);
  for (const TWallRecord& w : BuildLevel(TwoRooms(0, 96, 16, 128), "rooms").Walls) {
    EXPECT_EQ(w.Seg.FrontLight, 255);
    EXPECT_EQ(w.Seg.BackLight, 255);
  }
}

TEST(WallRecords, OutsideWallsAreSolidAndFaceIntoTheirRoom) {
  const TBuild b = BuildLevel(TwoRooms(0, 128, 0, 128), "rooms");
  int solid = 0;
  for (const TWallRecord& w : b.Walls) {
    const TSeg& s = w.Seg;
    if (s.X1 == 128 && s.X2 == 128) continue;
    ++solid;
    EXPECT_EQ(s.BackFloor, s.BackCeiling);
    // The room's centre is on the record's front (right-hand) side.
    const int64_t cx = s.X1 < 128 || s.X2 < 128 ? 64 : 192, cy = 64;
    EXPECT_GT((int64_t{s.Y1} - s.Y2) * (s.X1 - cx), (int64_t{s.X1} - s.X2) * (s.Y1 - cy)) << w.Line;
  }
  EXPECT_EQ(solid, 6);
}

TEST(WallRecords, EdgeOptionsStyleTheWallSeenFromTheirSector) {
  const TBuild b = BuildLevel(
      "start 100 20 eye 40 heading 0\n"
      "sector box\n  floor 0 1\n  ceiling 128 1\n  wall 4 xoff 3 yoff -128\n"
      "  0 0\n  0 128 wall 7 xoff 9\n  128 128 yoff 5\n  128 0\n  0 0\n"
      "  hole wall 8\n  32 32\n  32 64 xoff 2\n  64 64\n  32 32\nend\n",
      "box");
  struct TStyleCase {
    int X1, Y1, X2, Y2, WallTex, TexX, TexY;
  };
  const TStyleCase cases[] = {
      {0, 0, 0, 128, 4, 3, -128},    {0, 128, 128, 128, 7, 9, -128}, {128, 128, 128, 0, 4, 3, 5},
      {128, 0, 0, 0, 4, 3, -128},    {32, 32, 64, 64, 8, 3, -128},    {64, 64, 32, 64, 8, 2, -128},
      {32, 64, 32, 32, 8, 3, -128},
  };
  for (const TStyleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.X1) + "," + std::to_string(c.Y1));
    const TSeg* s = nullptr;
    for (const TWallRecord& w : b.Walls)
      if (std::minmax(w.Seg.X1, w.Seg.X2) == std::minmax(c.X1, c.X2) &&
          std::minmax(w.Seg.Y1, w.Seg.Y2) == std::minmax(c.Y1, c.Y2))
        s = &w.Seg;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->WallTex, c.WallTex);
    EXPECT_EQ(s->TexX, c.TexX);
    EXPECT_EQ(s->TexY, c.TexY);
  }
}

// A middle texture given on a shared edge goes to the record facing that edge's sector, which the
// edge gets even where the record facing the other side would serve both; its top is the lower
// ceiling unless midtop says otherwise. A solid wall carries none.
TEST(WallRecords, AMiddleTextureGoesToTheOpeningFacingItsSector) {
  struct TMidCase {
    const char* What;
    int WestFloor, WestCeiling, EastFloor, EastCeiling;
    std::string Options;  // on the east room's shared edge
    size_t FacingWest, FacingEast;
    int32_t EastMid, EastTop;
  };
  const TMidCase cases[] = {
      {"the west sees the lintel; the east gets a record for its grate", 0, 128, 0, 96, " mid 9", 1, 1, 9, 96},
      {"same heights, midtop given", 0, 128, 0, 128, " mid 9 midtop 100", 1, 1, 9, 100},
      {"the east sees the lintel", 0, 96, 0, 128, " mid 9 midtop -20", 0, 1, 9, -20},
      {"no gap: solid from both sides, without it", 0, 64, 64, 128, " mid 9", 1, 1, kNoMidTex, 0},
  };
  for (const TMidCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::string map = TwoRooms(c.WestFloor, c.WestCeiling, c.EastFloor, c.EastCeiling);
    // The east room's first vertex starts the shared edge, from (128, 0) to (128, 128).
    map.insert(map.find("\n", map.find("  128 0", map.find("sector east"))), c.Options);
    const TSharedEdge e = SharedEdge(BuildLevel(map, "rooms"));
    ASSERT_EQ(e.FacingWest.size(), c.FacingWest);
    ASSERT_EQ(e.FacingEast.size(), c.FacingEast);
    for (const TSeg& s : e.FacingWest) EXPECT_EQ(s.MidTex, kNoMidTex);
    for (const TSeg& s : e.FacingEast) {
      EXPECT_EQ(s.MidTex, c.EastMid);
      EXPECT_EQ(s.MidTop, c.EastTop);
    }
  }
}

// Every wall slot shows on some wall piece and every flat slot on some floor or ceiling.
TEST(WallRecords, DemoLevelShowsEveryTextureSlot) {
  const TBuild b = BuildLevel(ReadSourceFile("data/demo.map"), "demo.map");
  std::set<int32_t> walls, flats;
  for (const TSeg& s : b.Level.Segs) {
    const bool solid = s.BackFloor == s.BackCeiling;
    if (solid || s.BackFloor > s.FrontFloor || s.BackCeiling < s.FrontCeiling) walls.insert(s.WallTex);
    flats.insert({s.FrontFloorTex, s.FrontCeilTex});
    if (!solid) flats.insert({s.BackFloorTex, s.BackCeilTex});
  }
  EXPECT_EQ(walls, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(flats, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Sectors and edges handed over directly build the same level as the map they came from.
TEST(WallRecords, SectorsAndEdgesBuildAsTheirMapDoes) {
  for (const TNamedMap& m : BuiltMaps()) {
    SCOPED_TRACE(m.Name);
    const TBuild fromText = BuildLevel(m.Text, m.Name);
    std::vector<TBuilderSector> sectors;
    std::vector<TBuilderEdge> edges;
    MapSectorsAndEdges(fromText.Map, sectors, edges);
    const TBuild fromEdges = BuildLevel(sectors, edges, fromText.Map.Start, m.Name);
    EXPECT_EQ(LevelText(fromEdges.Level), LevelText(fromText.Level));
    EXPECT_EQ(fromEdges.Tree.Splits, fromText.Tree.Splits);
  }
}

// A shared edge whose other side is not listed keeps its record even where, listed, the other
// side's record would serve both.
TEST(WallRecords, SharedEdgeWithoutItsTwinKeepsItsRecord) {
  const std::vector<TBuilderSector> sectors = {{0, 128, 1, 2}, {0, 128, 3, 4}};
  const TBuilderEdge west{{128, 128}, {128, 0}, 0, 1, {5, 0, 0}, 1};
  const TBuilderEdge east{{128, 0}, {128, 128}, 1, 0, {6, 0, 0}, 2};
  EXPECT_EQ(MakeWallRecords(sectors, {west, east}, "two").size(), 1u);
  EXPECT_EQ(MakeWallRecords(sectors, {east}, "one").size(), 1u);
  const std::vector<TWallRecord> alone = MakeWallRecords(sectors, {east}, "one");
  EXPECT_EQ(alone[0].Seg.WallTex, 6);
  EXPECT_EQ(alone[0].Seg.BackFloorTex, 1);
}

TEST(WallRecords, EdgesTheBuilderCannotUseAreRefusedByLine) {
  const std::vector<TBuilderSector> sectors = {{0, 128, 1, 2}};
  struct TEdgeCase {
    TBuilderEdge Edge;
    const char* Message;
  };
  const TEdgeCase cases[] = {
      {{{5, 5}, {5, 5}, 0, -1, {}, 7}, "edges:7: error: edge (5, 5)-(5, 5) has length 0"},
      {{{0, 0}, {32768, 0}, 0, -1, {}, 8}, "edges:8: error: edge (0, 0)-(32768, 0) leaves the coordinate range"},
      {{{0, 0}, {0, -40000}, 0, -1, {}, 9}, "edges:9: error: edge (0, 0)-(0, -40000) leaves the coordinate range"},
      {{{0, 0}, {9, 0}, 1, -1, {}, 10}, "edges:10: error: edge (0, 0)-(9, 0) names a sector that does not exist"},
      {{{0, 0}, {9, 0}, 0, 3, {}, 11}, "edges:11: error: edge (0, 0)-(9, 0) names a sector that does not exist"},
  };
  for (const TEdgeCase& c : cases) {
    SCOPED_TRACE(c.Message);
    try {
      MakeWallRecords(sectors, {c.Edge}, "edges");
      ADD_FAILURE() << "accepted";
    } catch (const EMapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
