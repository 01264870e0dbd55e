/*
 * Turns the leaf side that LeafAt reports into floor and ceiling heights, and offers the
 * renderer's side test as a plain yes or no.
 */
#include "space_at.h"

#include "leaf_at.h"
#include "side_test.h"

bool OnFrontSide(const TSeg& s, int32_t x, int32_t y) { return render::SideProducts(s, x, y).Front(); }

std::optional<TSpace> SpaceAt(const std::vector<TSeg>& segs, int32_t x, int32_t y) {
  const std::optional<TLeafSide> leaf = LeafAt(segs, x, y);
  if (!leaf) return std::nullopt;
  const TSeg& s = segs[static_cast<size_t>(leaf->Index)];
  if (leaf->Front) return TSpace{s.FrontFloor, s.FrontCeiling};
  // Tested after the front case, because a solid record still has open space in front of it.
  if (IsSolid(s)) return std::nullopt;
  return TSpace{s.BackFloor, s.BackCeiling};
}
