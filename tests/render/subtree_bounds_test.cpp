// The subtree bounds: each record's box over its subtree and its grandchildren.
#include "subtree_bounds.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TSeg Record(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t frontChild, int32_t backChild) {
  TSeg s{};
  s.X1 = x1, s.Y1 = y1, s.X2 = x2, s.Y2 = y2;
  s.FrontChild = frontChild;
  s.BackChild = backChild;
  return s;
}

// Record 0 has children 1 (front) and 2 (back); 1 has 3 (front) and 4 (back); 2 has only a
// back child, 5. Children of 0 and below, -1 among them, are none.
TEST(SubtreeBounds, BoxesCoverTheSubtreesAndGrandchildrenFollowTheLinks) {
  const std::vector<TSeg> segs = {Record(0, 0, 10, 10, 1, 2),      Record(-50, 5, -40, 6, 3, 4),
                                  Record(100, -20, 90, -30, -1, 5), Record(-60, 40, -55, 45, 0, 0),
                                  Record(-45, -70, -44, -71, 0, 0), Record(300, 2, 301, 3, 0, -1)};
  const TSubtreeBounds bounds(segs);
  ASSERT_TRUE(bounds.Valid());
  struct TCase {
    int32_t index;
    TBox box;
    std::array<int32_t, 4> grandchildren;
  };
  const TCase cases[] = {
      {0, {-60, -71, 301, 45}, {3, 4, 0, 5}},
      {1, {-60, -71, -40, 45}, {0, 0, 0, 0}},
      {2, {90, -30, 301, 3}, {0, 0, 0, 0}},
      {3, {-60, 40, -55, 45}, {0, 0, 0, 0}},
      {5, {300, 2, 301, 3}, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    const TBox& b = bounds.Box(c.index);
    EXPECT_EQ(b.MinX, c.box.MinX) << c.index;
    EXPECT_EQ(b.MinY, c.box.MinY) << c.index;
    EXPECT_EQ(b.MaxX, c.box.MaxX) << c.index;
    EXPECT_EQ(b.MaxY, c.box.MaxY) << c.index;
    const int32_t* g = bounds.Grandchildren(c.index);
    EXPECT_EQ((std::array<int32_t, 4>{g[0], g[1], g[2], g[3]}), c.grandchildren) << c.index;
  }
}

TEST(SubtreeBounds, ATableThatIsNoTreeGetsNone) {
  const std::vector<std::vector<TSeg>> tables = {
      {Record(0, 0, 1, 1, 1, 1), Record(2, 2, 3, 3, 0, 0)},   // a record reached twice
      {Record(0, 0, 1, 1, 0, 2), Record(2, 2, 3, 3, 0, 0)},   // a child out of range
      {Record(0, 0, 1, 1, 1, 0), Record(2, 2, 3, 3, 0, 1)},   // a child that links back to itself
  };
  for (size_t k = 0; k < tables.size(); ++k) EXPECT_FALSE(TSubtreeBounds(tables[k]).Valid()) << k;
}

}  // namespace
