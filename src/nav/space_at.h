#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "seg.h"

// The floor and ceiling of the open space around a point.
struct TSpace {
  int32_t Floor = 0;
  int32_t Ceiling = 0;
};

// The space that holds (x, y), found by descending the level's tree from record 0 to the leaf
// region the point lies in. Every record lies on the border of the leaf region beside it, so
// the record whose side ends the descent knows that region's floor and ceiling: the front
// heights on its front side, the back heights behind an opening. Behind a solid wall there is
// no space (empty result), and so there is for an empty table. Child numbers outside the
// table and links that loop end the descent where they occur, so no level can make this read
// outside the table or run forever. A point on a record's line counts as behind it, as for
// the renderer.
std::optional<TSpace> SpaceAt(const std::vector<TSeg>& segs, int32_t x, int32_t y);

// The renderer's side test: true when (x, y) is strictly on the record's front side.
bool OnFrontSide(const TSeg& s, int32_t x, int32_t y);

