// The segment grid finds every pair of segments that meet: checked against all pairs on random
// sets, long and short, spread and packed, with vertical and horizontal ones.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "segment_grid.h"

namespace {

using TSegments = std::vector<TSegmentGrid::TSegment>;

// Start points lie within extent of the origin, but an end point may lie up to maxLength further
// out.
TSegments RandomSegments(std::mt19937& random, int n, int extent, int maxLength) {
  std::uniform_int_distribution<int> at(-extent, extent), step(-maxLength, maxLength), kind(0, 3);
  TSegments out;
  for (int i = 0; i < n; ++i) {
    const TPoint a{at(random), at(random)};
    TPoint b{a.X + step(random), a.Y + step(random)};
    if (kind(random) == 0) b.X = a.X;  // vertical
    if (kind(random) == 1) b.Y = a.Y;  // horizontal
    // The two draws of kind are separate, so one segment can be made both vertical and horizontal,
    // which collapses it to a point; a step of (0, 0) does the same.
    if (a == b) b.X += 1;  // records and lines have length
    out.push_back({a, b});
  }
  return out;
}

TEST(SegmentGrid, EveryPairThatMeetsSharesACell) {
  const struct {
    int Count, Extent, MaxLength;
  } cases[] = {{300, 1000, 50}, {300, 1000, 3000}, {200, 5, 5}, {400, 32767, 65534}, {1, 10, 10}, {50, 0, 1}};
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " segments in " + std::to_string(c.Extent) + ", up to " +
                 std::to_string(c.MaxLength) + " long");
    const TSegments segments = RandomSegments(random, c.Count, c.Extent, c.MaxLength);
    const TSegmentGrid grid(segments);
    // The set absorbs repeated visits of a pair, and i < j gives each pair a single key for the
    // lookup below. Visited pairs that don't meet are accepted.
    std::set<std::pair<int, int>> visited;
    grid.ForEachPair([&](int i, int j) {
      EXPECT_LT(i, j);
      visited.insert({i, j});
      return true;
    });
    int meeting = 0;
    for (int i = 0; i < c.Count; ++i)
      for (int j = i + 1; j < c.Count; ++j) {
        const auto& [a, b] = segments[static_cast<size_t>(i)];
        const auto& [p, q] = segments[static_cast<size_t>(j)];
        if (Meet(a, b, p, q) == TMeet::Apart) continue;
        ++meeting;
        EXPECT_TRUE(visited.count({i, j})) << i << " and " << j << " meet but share no cell";
        bool near = false;
        // The visit returns false at j, which ends the walk with near still true; going on would
        // overwrite it with the next k.
        grid.ForEachNear(i, [&](int k) { return !(near = k == j); });
        EXPECT_TRUE(near) << j << " is not near " << i;
      }
    if (c.Count > 100) {
      EXPECT_GT(meeting, 0) << "a set with no meetings tests nothing";
    }
  }
}

TEST(SegmentGrid, AVisitThatReturnsFalseStops) {
  // Ten equal segments make 45 pairs, so the counts of 3 and 4 come from the visit returning
  // false, not from running out.
  const TSegments segments(10, {{0, 0}, {5, 5}});
  const TSegmentGrid grid(segments);
  int pairs = 0, near = 0;
  grid.ForEachPair([&](int, int) { return ++pairs < 3; });
  grid.ForEachNear(0, [&](int) { return ++near < 4; });
  EXPECT_EQ(pairs, 3);
  EXPECT_EQ(near, 4);
}

}  // namespace
