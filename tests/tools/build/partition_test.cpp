// The partition property of every level the builder makes, checked by brute force: every
// record of a subtree against every ancestor, with its own side test.
#include <cstdint>
#include <set>

#include "build_test_util.h"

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

}  // namespace
