#include "space_at.h"

#include "side_test.h"

bool OnFrontSide(const TSeg& s, int32_t x, int32_t y) { return render::SideProducts(s, x, y).Front(); }

std::optional<TSpace> SpaceAt(const std::vector<TSeg>& segs, int32_t x, int32_t y) {
  const int64_t count = static_cast<int64_t>(segs.size());
  if (count == 0) return std::nullopt;
  int64_t index = 0;
  // A proper tree is never deeper than its number of records.
  for (int64_t depth = 0; depth < count; ++depth) {
    const TSeg& s = segs[static_cast<size_t>(index)];
    const bool front = OnFrontSide(s, x, y);
    const int32_t child = front ? s.FrontChild : s.BackChild;
    if (child <= 0 || child >= count) {
      if (front) return TSpace{s.FrontFloor, s.FrontCeiling};
      if (IsSolid(s)) return std::nullopt;
      return TSpace{s.BackFloor, s.BackCeiling};
    }
    index = child;
  }
  return std::nullopt;
}
