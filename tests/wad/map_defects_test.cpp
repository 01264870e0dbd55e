// Faults of a WAD map's geometry: the import refuses a map that is no map (an outline that does
// not close, a map of crossing lines), and notes the small faults real maps have, naming the
// lines and sectors, while still importing it.
#include <gtest/gtest.h>

#include <random>

#include "level_import.h"
#include "map_defects.h"
#include "raw_map.h"

using namespace wad_test;

namespace {

TRawMap RandomCrossingLines(int count) {
  TRawMap m;
  m.Room(-4096, -4096, 8192, 0);
  std::mt19937 random(3);
  std::uniform_int_distribution<int> at(-4000, 4000);
  for (int i = 0; i < count; ++i) m.Inner(at(random), at(random), at(random), at(random));
  return m;
}

TEST(MapDefects, MapsThatAreNoMapsAreRefusedNamingTheFault) {
  TRawMap open;
  open.Room(0, 0, 256, 0);
  open.Lines.pop_back();  // the west wall's last line is gone: the outline stops at two corners
  TRawMap lineless;
  lineless.Vertex(0, 0);
  const struct {
    const char* Name;
    TRawMap Map;
    std::string Message;
  } cases[] = {
      {"an open outline", open,
       "t.wad: lump 27 (LINEDEFS of E1M1): sector outlines that do not close (a line of the sector ends where none goes "
       "on): sector 0 at vertex 0 (0, 0), sector 0 at vertex 3 (256, 0)"},
      {"a thousand random crossing lines", RandomCrossingLines(1000),
       "t.wad: lump 27 (LINEDEFS of E1M1): more than 25 pairs of lines cross or lie along each other: line "},
      {"no lines", lineless, "t.wad: lump 27 (LINEDEFS of E1M1): the map has no lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWadFile wad = c.Map.Wad();
    try {
      ImportMap(wad, nullptr, {});
      ADD_FAILURE() << "accepted";
    } catch (const EWadError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.Message.size()), c.Message);
    }
  }
}

TEST(MapDefects, SmallFaultsAreNotedAndTheMapImports) {
  TRawMap crossing;
  crossing.Room(0, 0, 256, 0);
  crossing.Inner(64, 64, 192, 192);   // line 4
  crossing.Inner(64, 192, 192, 64);   // line 5, across line 4
  crossing.Inner(200, 10, 200, 100);  // line 6
  crossing.Inner(200, 50, 200, 150);  // line 7, along line 6
  TRawMap overlapping;
  overlapping.Room(0, 0, 256, 0);
  overlapping.Sectors.push_back({8, 120});
  overlapping.Room(200, 100, 100, 1);  // reaches out of room 0 across its east wall
  TRawMap small;
  small.Room(0, 0, 256, 0);
  small.Sectors.push_back({64, 32});  // floor above the ceiling
  small.Room(300, 0, 64, 1);
  const int v = small.Vertex(100, 100);
  small.Lines.push_back({v, v, 0, 0});  // line 8, of length 0
  const struct {
    const char* Name;
    TRawMap Map;
    std::vector<std::string> Defects;
  } cases[] = {
      {"crossing lines", crossing,
       {"lines that cross or lie along each other, cut where they meet: line 4 across line 5 (sector 0 crosses itself), "
        "line 6 along line 7 (sector 0 crosses itself)"}},
      {"overlapping sectors", overlapping,
       {"lines that cross or lie along each other, cut where they meet: line 2 across line 7 (sectors 0 and 1 overlap), "
        "line 2 across line 5 (sectors 0 and 1 overlap)"}},
      {"a line of length 0 and a floor above the ceiling", small,
       {"lines of length 0 (both vertices at one point), left out: line 8",
        "sectors whose floor lies above their ceiling, taken as closed: sector 1 (floor 64, ceiling 32)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWadFile wad = c.Map.Wad();
    const TImport im = ImportMap(wad, nullptr, {});
    EXPECT_EQ(im.Defects, c.Defects);
    EXPECT_TRUE(im.Notes.empty()) << im.Notes.front();
    for (const std::string& d : c.Defects)
      EXPECT_NE(ImportSummary(im, "t.wad", "out").find("  map defect: " + d + "\n"), std::string::npos);
  }
}

// The search for crossings stops at the first pairs past the limit instead of listing every one.
TEST(MapDefects, ManyCrossingsStopTheSearch) {
  const TWadFile wad = RandomCrossingLines(3000).Wad();
  const TMapDefects d = FindMapDefects(ReadMap(wad, "E1M1"));
  EXPECT_TRUE(d.ManyCrossings);
  EXPECT_EQ(d.Crossings.size(), kMaxListed);
  for (const TMapDefects::TPair& p : d.Crossings) EXPECT_FALSE(p.Overlap);
}

}  // namespace
