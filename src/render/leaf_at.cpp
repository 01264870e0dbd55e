/*
 * Descends the segment tree from record 0, at each record taking the child on the point's side,
 * until that child is no usable index.
 */
#include "leaf_at.h"

#include "side_test.h"

std::optional<TLeafSide> LeafAt(const std::vector<TSeg>& segs, int32_t x, int32_t y) {
  const int64_t count = static_cast<int64_t>(segs.size());
  int64_t index = 0;
  // A proper tree is never deeper than its number of records.
  for (int64_t depth = 0; depth < count; ++depth) {
    const TSeg& s = segs[static_cast<size_t>(index)];
    const bool front = render::SideProducts(s, x, y).Front();
    const int32_t child = front ? s.FrontChild : s.BackChild;
    // Record 0 is the root, so a child of 0 also ends the walk.
    if (child <= 0 || child >= count) return TLeafSide{static_cast<int32_t>(index), front};
    index = child;
  }
  // Reached only with an empty table or children that form a cycle.
  return std::nullopt;
}
