// The partition property of every level the builder makes, checked by brute force: every
// record of a subtree against every ancestor, with its own side test.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <set>

#include "builder_test_util.h"

namespace {

int64_t SideOf(const TSeg& line, int64_t x, int64_t y) {
  return (int64_t{line.Y1} - line.Y2) * (line.X1 - x) - (int64_t{line.X1} - line.X2) * (line.Y1 - y);
}

void CollectSubtree(const std::vector<TSeg>& segs, int32_t root, std::vector<int32_t>& out) {
  if (root <= 0) return;
  out.push_back(root);
  CollectSubtree(segs, segs[root].FrontChild, out);
  CollectSubtree(segs, segs[root].BackChild, out);
}

// Descriptions of every fault; empty for a proper partition of a tree reaching every record.
std::vector<std::string> PartitionFaults(const std::vector<TSeg>& segs) {
  std::vector<std::string> faults;
  std::multiset<int32_t> named;
  for (const TSeg& s : segs)
    for (int32_t c : {s.FrontChild, s.BackChild})
      if (c > 0) {
        if (c >= static_cast<int32_t>(segs.size())) return {"child index out of range"};
        named.insert(c);
      }
  for (int32_t i = 1; i < static_cast<int32_t>(segs.size()); ++i)
    if (named.count(i) != 1) faults.push_back("record " + std::to_string(i) + " is named " + std::to_string(named.count(i)) + " times");
  if (!faults.empty()) return faults;
  for (int32_t n = 0; n < static_cast<int32_t>(segs.size()); ++n) {
    for (int side : {1, -1}) {
      std::vector<int32_t> sub;
      CollectSubtree(segs, side > 0 ? segs[n].FrontChild : segs[n].BackChild, sub);
      for (int32_t r : sub) {
        const TSeg& s = segs[r];
        if (SideOf(segs[n], s.X1, s.Y1) * side < 0 || SideOf(segs[n], s.X2, s.Y2) * side < 0)
          faults.push_back("record " + std::to_string(r) + " on the wrong side of " + std::to_string(n));
      }
    }
  }
  return faults;
}

TEST(Partition, EveryBuiltLevelIsAProperPartitionWithEveryHeuristic) {
  const TSplitterChoice choices[] = {TSplitterChoice::First, TSplitterChoice::Sampled, TSplitterChoice::Full};
  for (const TNamedMap& m : BuiltMaps()) {
    for (TSplitterChoice choice : choices) {
      SCOPED_TRACE(std::string(m.Name) + ", " + SplitterChoiceName(choice));
      TBspOptions o;
      o.Choice = choice;
      o.Samples = 4;  // fewer samples than records, so that sampling is what is tested
      const TBuild b = BuildLevel(m.Text, m.Name, o);
      EXPECT_EQ(PartitionFaults(b.Level.Segs), std::vector<std::string>{});
      EXPECT_EQ(b.Level.Segs.size(), b.Walls.size() + static_cast<size_t>(b.Tree.Splits));
    }
  }
}

TEST(Partition, CutsOffTheGridStayOnTheirSides) {
  TBspOptions o;
  o.Choice = TSplitterChoice::First;  // takes lines as they come, whatever their cuts cost
  const TBuild b = BuildLevel(StarRoomMap(), "star", o);
  EXPECT_GT(b.Tree.InexactSplits, 0);
  EXPECT_EQ(PartitionFaults(b.Level.Segs), std::vector<std::string>{});
  for (const TSeg& s : b.Level.Segs) EXPECT_FALSE(s.X1 == s.X2 && s.Y1 == s.Y2) << "a piece of length 0";
}

TEST(Partition, ScoredChoiceAvoidsCutsOffTheGridWhereItCan) {
  const TBuild demo = BuildLevel(ReadSourceFile("data/demo.map"), "demo");
  EXPECT_EQ(demo.Tree.InexactSplits, 0);
  const TBuild first = BuildLevel(GridMapText(8), "grid", {TSplitterChoice::First, 24, 8});
  const TBuild sampled = BuildLevel(GridMapText(8), "grid", {TSplitterChoice::Sampled, 24, 8});
  EXPECT_LT(sampled.Tree.Splits, first.Tree.Splits);
  EXPECT_LT(sampled.Stats.Depth, first.Stats.Depth);
}

TEST(Partition, BentPiecesThatCrossAWallAreReported) {
  // Wall 0 (map line 10) was cut off the grid at (5, 3): its piece reaches over wall 1 (line 20),
  // which the straight wall from (0, 0) to (10, 0) did not cross.
  TBspResult tree;
  auto seg = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TSeg s{};
    s.X1 = x1, s.Y1 = y1, s.X2 = x2, s.Y2 = y2;
    return s;
  };
  tree.Segs = {seg(0, 0, 5, 3), seg(5, 3, 10, 0), seg(2, 1, 2, 5), seg(20, 0, 20, 9)};
  tree.Origin = {0, 0, 1, 2};
  tree.Line = {10, 10, 20, 30};
  EXPECT_EQ(CrossingBends(tree), std::vector<int>{});
  tree.BentOrigins = {0};
  EXPECT_EQ(CrossingBends(tree), std::vector<int>{10});
  tree.Segs[2] = seg(7, 3, 9, 5);  // now clear of the bent piece
  EXPECT_EQ(CrossingBends(tree), std::vector<int>{});
}

// A level with a cut made by hand in the wrong place is caught by the builder's own check too.
TEST(Partition, LevelCheckFindsASubtreeOnTheWrongSide) {
  TBuild b = BuildLevel(ReadSourceFile("data/demo.map"), "demo");
  std::vector<TSeg> segs = b.Level.Segs;
  ASSERT_TRUE(FindPartitionFaults("demo", segs, 10).empty());
  // Swapping a node's children puts both subtrees on the wrong side.
  for (TSeg& s : segs)
    if (s.FrontChild > 0 && s.BackChild > 0) {
      std::swap(s.FrontChild, s.BackChild);
      break;
    }
  EXPECT_FALSE(PartitionFaults(segs).empty());
  EXPECT_FALSE(FindPartitionFaults("demo", segs, 10).empty());
}

// Maps on which cuts used to be moved out of their node's region, so that the build stopped
// with an internal error.
TEST(Partition, MapsWithCutsNearTheirRegionsEdgeBuild) {
  struct TCase {
    const char* File;
    TSplitterChoice Choice;
  };
  const TCase cases[] = {
      {"builder-two-pillars.map", TSplitterChoice::Sampled},
      {"builder-two-pillars.map", TSplitterChoice::Full},
      {"builder-two-pillars.map", TSplitterChoice::First},
      {"builder-five-corner-room.map", TSplitterChoice::First},
      {"builder-five-corner-room.map", TSplitterChoice::Sampled},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.File) + ", " + SplitterChoiceName(c.Choice));
    TBspOptions o;
    o.Choice = c.Choice;
    const TBuild b = BuildLevel(ReadSourceFile(std::string("tests/builder/maps/") + c.File), c.File, o);
    EXPECT_EQ(PartitionFaults(b.Level.Segs), std::vector<std::string>{});
    EXPECT_LE(b.Tree.MaxBend, kMaxQuietBend);
  }
}

// A room at a random place and scale: a star-shaped outline with corners at random angles and
// distances from its centre, and up to four small pillars of three to five corners inside,
// apart from each other; one pillar in three holds a raised platform instead.
std::string RandomRoom(std::mt19937& rng) {
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto count = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double scales[] = {150, 1500, 15000, 32000};
  const double r = scales[count(0, 3)];
  const double cx = uniform(-(32767 - r), 32767 - r), cy = uniform(-(32767 - r), 32767 - r);
  auto point = [](double x, double y) {
    return "  " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) + "\n";
  };
  // Corners at sorted angles, each at a distance between `lo` and `hi` from (x, y); returns the
  // polygon's text and the largest gap between successive angles.
  auto polygon = [&](double x, double y, double lo, double hi, int corners, double& gap) {
    std::vector<double> angles;
    // Corners spread round the centre, so that the largest gap stays below half a turn.
    const double step = 2 * std::numbers::pi / corners;
    for (int i = 0; i < corners; ++i) angles.push_back((i + uniform(-0.45, 0.45)) * step);
    gap = angles.front() + 2 * std::numbers::pi - angles.back();
    std::string text;
    for (size_t i = 0; i < angles.size(); ++i) {
      if (i > 0) gap = std::max(gap, angles[i] - angles[i - 1]);
      const double d = uniform(lo, hi);
      text += point(x + d * std::cos(angles[i]), y + d * std::sin(angles[i]));
    }
    return text + text.substr(0, text.find('\n') + 1);
  };
  double gap = 0;
  std::string outline = polygon(cx, cy, r / 2, r, count(4, 12), gap);
  // The outline holds the disc of this radius about its centre.
  const double inner = gap < std::numbers::pi ? r / 2 * std::cos(gap / 2) : 0;
  struct THole {
    double X, Y, R;
  };
  std::vector<THole> holes;
  std::string text, platforms;
  for (int tries = count(0, 8); tries > 0 && inner > 0; --tries) {
    const double hr = std::max(uniform(0.03, 0.2) * inner, 12.0), d = uniform(0, inner - hr), a = uniform(0, 2 * std::numbers::pi);
    const THole h{cx + d * std::cos(a), cy + d * std::sin(a), hr};
    bool apart = true;
    for (const THole& g : holes) apart = apart && std::hypot(h.X - g.X, h.Y - g.Y) > h.R + g.R + 2;
    if (!apart || holes.size() == 4) continue;
    holes.push_back(h);
    double unused = 0;
    const std::string corners = polygon(h.X, h.Y, hr / 2, hr, count(3, 5), unused);
    text += "  hole\n" + corners;
    if (count(0, 2) == 0)
      platforms += "sector platform" + std::to_string(holes.size()) + "\n  floor 24 3\n  ceiling 128 2\n  wall 4\n" +
                   corners + "end\n";
  }
  // The start: inside the inner disc and clear of every pillar.
  double sx = cx, sy = cy;
  for (int tries = 0; tries < 100; ++tries) {
    const double d = uniform(0, inner * 0.9), a = uniform(0, 2 * std::numbers::pi);
    sx = cx + d * std::cos(a), sy = cy + d * std::sin(a);
    bool clear = true;
    for (const THole& h : holes) clear = clear && std::hypot(sx - h.X, sy - h.Y) > h.R + 2;
    if (clear) break;
  }
  return "start " + std::to_string(std::lround(sx)) + " " + std::to_string(std::lround(sy)) +
         " eye 40 heading 0\nsector room\n  floor 0 1\n  ceiling 128 2\n  wall 3\n" + outline + text + "end\n" +
         platforms;
}

#ifndef O2VRAX_RANDOM_ROOMS
#define O2VRAX_RANDOM_ROOMS 3000
#endif

// Every valid room builds with every heuristic into a proper partition, whatever its slopes.
TEST(Partition, RandomRoomsWithPillarsAtAnySlopeBuildWithEveryHeuristic) {
  std::mt19937 rng(20261222);
  const TSplitterChoice choices[] = {TSplitterChoice::First, TSplitterChoice::Sampled, TSplitterChoice::Full};
  int valid = 0, tried = 0, inexact = 0, farBends = 0;
  double maxBend = 0;
  while (valid < O2VRAX_RANDOM_ROOMS) {
    const std::string map = RandomRoom(rng);
    ++tried;
    try {
      TMap m = ParseMap(map, "room");
      CheckMap(m);
    } catch (const EMapError&) {
      continue;  // corners rounded onto each other's lines, or a start in a corner
    }
    ++valid;
    for (TSplitterChoice choice : choices) {
      TBspOptions o;
      o.Choice = choice;
      o.Samples = 4;  // fewer than the records, so that sampling and its second look are tested
      TBuild b;
      try {
        b = BuildLevel(map, "room", o);
      } catch (const std::exception& e) {
        ADD_FAILURE() << SplitterChoiceName(choice) << ": " << e.what() << "\n" << map;
        continue;
      }
      const std::vector<std::string> faults = PartitionFaults(b.Level.Segs);
      EXPECT_EQ(faults, std::vector<std::string>{}) << SplitterChoiceName(choice) << "\n" << map;
      EXPECT_EQ(b.Level.Segs.size(), b.Walls.size() + static_cast<size_t>(b.Tree.Splits));
      for (const TSeg& s : b.Level.Segs) EXPECT_FALSE(s.X1 == s.X2 && s.Y1 == s.Y2) << "a piece of length 0\n" << map;
      inexact += b.Tree.InexactSplits;
      farBends += static_cast<int>(b.Tree.Bends.size());
      maxBend = std::max(maxBend, b.Tree.MaxBend);
    }
    if (HasFailure()) break;
  }
  // Most generated rooms are valid, so that the test builds as many as it says.
  EXPECT_GT(valid * 10, tried * 8) << valid << " of " << tried;
  EXPECT_GT(inexact, 0);  // the rooms do need cuts off the integer grid
  std::printf("%d rooms (%d generated): %d cuts off the grid, %d bends over %.0f unit, largest bend %.2f\n", valid,
              tried, inexact, farBends, kMaxQuietBend, maxBend);
}

// Edges handed over directly need not form a valid map: walls that cross, overlap or lie on
// each other's lines anywhere in the coordinate range still give a proper tree.
TEST(Partition, CrossingAndOverlappingEdgesGiveAProperTree) {
  std::mt19937 rng(7);
  auto coordinate = [&](int limit) { return std::uniform_int_distribution<int>(-limit, limit)(rng); };
  const std::vector<TBuilderSector> sectors = {{0, 128, 1, 2}, {16, 96, 3, 4}};
  for (int set = 0; set < O2VRAX_RANDOM_ROOMS / 10; ++set) {
    const int limit = set % 2 ? 32767 : 200;
    std::vector<TBuilderEdge> edges;
    for (int i = 0; i < 24; ++i) {
      TBuilderEdge e;
      e.A = {coordinate(limit), coordinate(limit)};
      e.B = {coordinate(limit), coordinate(limit)};
      if (i % 6 == 5 && !edges.empty()) {  // a wall along the one before and twice as long
        const TBuilderEdge& before = edges.back();
        e.A = before.A;
        e.B = {2 * before.B.X - before.A.X, 2 * before.B.Y - before.A.Y};
      }
      if (e.A == e.B || std::max(std::llabs(e.B.X), std::llabs(e.B.Y)) > 32767) continue;
      e.Sector = i % 2;
      e.Behind = i % 3 == 0 ? 1 - e.Sector : -1;
      e.Line = i + 1;
      edges.push_back(e);
    }
    for (TSplitterChoice choice : {TSplitterChoice::First, TSplitterChoice::Sampled, TSplitterChoice::Full}) {
      TBspOptions o;
      o.Choice = choice;
      o.Samples = 4;
      const TBuild b = BuildLevel(sectors, edges, {0, 0, 48, 0, 0}, "edges", o);
      ASSERT_EQ(PartitionFaults(b.Level.Segs), std::vector<std::string>{}) << "set " << set << ", " << SplitterChoiceName(choice);
    }
  }
}

}  // namespace
