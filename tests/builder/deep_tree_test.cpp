// Maps whose trees are thousands of levels deep build: the builder and the checks that follow
// it keep their own stacks, so the depth is bounded by memory rather than by the call stack.
#include "builder_test_util.h"
#include "deep_maps.h"
#include "level_checks.h"

namespace {

struct TDeepCase {
  const char* Name;
  std::string Text;
  TSplitterChoice Choice;
  int MinDepth;  // the tree is at least this deep (deeper than the call stack took before), or 1
};

std::vector<TDeepCase> DeepCases() {
  return {
      {"1000 nested rings", deep_maps::NestedRingsMap(1000), TSplitterChoice::Sampled, 3000},
      {"convex room of 5020 corners", deep_maps::ConvexRoomMap(5020), TSplitterChoice::First, 5020},
      {"convex room of 5020 corners", deep_maps::ConvexRoomMap(5020), TSplitterChoice::Sampled, 5020},
      {"comb of 20002 edges", deep_maps::CombRoomMap(5000), TSplitterChoice::First, 10000},
      {"comb of 20002 edges", deep_maps::CombRoomMap(5000), TSplitterChoice::Sampled, 1},
      {"comb of 20002 edges", deep_maps::CombRoomMap(5000), TSplitterChoice::Full, 1},
  };
}

TEST(DeepTree, MapsNeedingDeepTreesBuildIntoProperPartitions) {
  for (const TDeepCase& c : DeepCases()) {
    SCOPED_TRACE(std::string(c.Name) + ", " + SplitterChoiceName(c.Choice));
    TBspOptions o;
    o.Choice = c.Choice;
    // BuildLevel raises should the tree not be a partition.
    const TBuild b = BuildLevel(c.Text, c.Name, o);
    EXPECT_GE(b.Stats.Depth, c.MinDepth);
    EXPECT_EQ(b.Stats.Reachable, b.Stats.Records);
    EXPECT_EQ(b.Level.Segs.size(), b.Walls.size() + static_cast<size_t>(b.Tree.Splits));
    EXPECT_TRUE(FindBadChildLinks(c.Name, b.Level.Segs).empty());
  }
}

TEST(DeepTree, GeneratedMapsHaveTheirSizes) {
  EXPECT_EQ(deep_maps::CombOutline(5000).size(), 20002u);
  const deep_maps::TOutline convex = deep_maps::ConvexPolygon(5020);
  ASSERT_EQ(convex.size(), 5020u);
  // Clockwise and strictly convex: every corner turns right.
  for (size_t i = 0; i < convex.size(); ++i) {
    const auto [ax, ay] = convex[i];
    const auto [bx, by] = convex[(i + 1) % convex.size()];
    const auto [cx, cy] = convex[(i + 2) % convex.size()];
    ASSERT_LT(int64_t{bx - ax} * (cy - ay) - int64_t{by - ay} * (cx - ax), 0) << "corner " << i + 1;
  }
  EXPECT_EQ(deep_maps::Rings(3).size(), 3u);
  EXPECT_TRUE(deep_maps::Rings(3).back().second.empty());
}

}  // namespace
