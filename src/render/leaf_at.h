#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "seg.h"

// The record whose side ends the descent of the level's tree from record 0 towards (x, y), and
// that side: the record on the border of the leaf region the point lies in, which knows that
// region's floor, ceiling and light. Child numbers outside the table and links that loop end
// the descent where they occur, so no level can make this read outside the table or run
// forever. A point on a record's line counts as behind it, as for the walk. Empty for an
// empty table or a loop.
struct TLeafSide {
  int32_t Index = 0;
  bool Front = false;
};
std::optional<TLeafSide> LeafAt(const std::vector<TSeg>& segs, int32_t x, int32_t y);
