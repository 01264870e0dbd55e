// The generated benchmark grid is a valid map at every size the command accepts.
#include "builder_test_util.h"

namespace {

TEST(GridMap, EverySizeUpToTheLargestIsAValidMap) {
  for (int n : {1, 2, 128, kMaxGridRooms}) {
    SCOPED_TRACE(n);
    TMap map = ParseMap(GridMapText(n), "grid");
    ASSERT_NO_THROW(CheckMap(map));
    EXPECT_EQ(map.Sectors.size(), static_cast<size_t>(n) * n);
  }
}

TEST(GridMap, SmallGridsBuildIntoProperTrees) {
  for (int n : {1, 2, 3}) {
    SCOPED_TRACE(n);
    const TBuild b = BuildLevel(GridMapText(n), "grid");
    EXPECT_TRUE(FindPartitionFaults("grid", b.Level.Segs, 1).empty());
    EXPECT_EQ(b.Tree.Splits, 0);  // walls along the axes and at 45 degrees
  }
}

}  // namespace
