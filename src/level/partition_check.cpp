#include "partition_check.h"

#include <algorithm>

#include "record_geometry.h"

namespace {

using THull = std::vector<TRecordPoint>;  // corners of a convex hull, in (X, Y) order

// The corners of the convex hull of points given in (X, Y) order without repeats, again in
// that order: the monotone chain, whose lower and upper chains are each ordered already.
THull HullOfSorted(const THull& points) {
  if (points.size() <= 2) return points;
  auto chain = [&](auto begin, auto end) {
    THull c;
    for (auto it = begin; it != end; ++it) {
      while (c.size() >= 2 && Cross(c[c.size() - 2], c.back(), *it) <= 0) c.pop_back();
      c.push_back(*it);
    }
    return c;
  };
  const THull lower = chain(points.begin(), points.end());
  THull upper = chain(points.rbegin(), points.rend());
  std::reverse(upper.begin(), upper.end());
  THull corners;
  corners.reserve(lower.size() + upper.size());
  std::set_union(lower.begin(), lower.end(), upper.begin(), upper.end(), std::back_inserter(corners));
  return corners;
}

// The hull of a record's end points together with the hulls of its two subtrees.
THull MergedHull(const TSeg& s, const THull& front, const THull& back) {
  THull own = {StartOf(s), EndOf(s)};
  std::sort(own.begin(), own.end());
  if (own[0] == own[1]) own.pop_back();
  THull children, points;
  std::set_union(front.begin(), front.end(), back.begin(), back.end(), std::back_inserter(children));
  std::set_union(children.begin(), children.end(), own.begin(), own.end(), std::back_inserter(points));
  return HullOfSorted(points);
}

// side > 0: every corner on or in front of the line; side < 0: on or behind it.
bool OnSide(const TSeg& line, const THull& hull, int side) {
  for (TRecordPoint p : hull)
    if (FrontSideOf(line, p) * side < 0) return false;
  return true;
}

// The first record of the subtree at root, in tree order, with an end across the line.
int32_t FirstAcross(const std::vector<TSeg>& segs, const TSeg& line, int32_t root, int side) {
  std::vector<int32_t> stack{root};
  while (!stack.empty()) {
    const int32_t r = stack.back();
    stack.pop_back();
    const TSeg& s = segs[r];
    if (FrontSideOf(line, StartOf(s)) * side < 0 || FrontSideOf(line, EndOf(s)) * side < 0) return r;
    if (s.BackChild > 0) stack.push_back(s.BackChild);
    if (s.FrontChild > 0) stack.push_back(s.FrontChild);
  }
  return -1;
}

}  // namespace

std::vector<int32_t> TreeOrder(const std::vector<TSeg>& segs) {
  std::vector<int32_t> order;
  if (segs.empty()) return order;
  std::vector<int32_t> stack{0};
  while (!stack.empty()) {
    const int32_t r = stack.back();
    stack.pop_back();
    order.push_back(r);
    if (segs[r].BackChild > 0) stack.push_back(segs[r].BackChild);
    if (segs[r].FrontChild > 0) stack.push_back(segs[r].FrontChild);
  }
  return order;
}

TLevelProblems FindPartitionFaults(const std::string& file, const std::vector<TSeg>& segs, size_t limit,
                                   size_t* total) {
  TLevelProblems out;
  size_t faults = 0;
  std::vector<THull> hulls(segs.size());
  static const THull kNoSubtree;
  auto hullOf = [&](int32_t child) -> const THull& { return child > 0 ? hulls[child] : kNoSubtree; };
  const std::vector<int32_t> order = TreeOrder(segs);
  // Children come after their parent in tree order, so going backwards meets them first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const int32_t index = *it;
    const TSeg& s = segs[index];
    for (const auto& [child, side] : {std::pair{s.FrontChild, 1}, std::pair{s.BackChild, -1}}) {
      if (child <= 0 || OnSide(s, hullOf(child), side)) continue;
      ++faults;
      if (out.size() >= limit) continue;
      const int32_t r = FirstAcross(segs, s, child, side);
      out.push_back({file, r, "",
                     "record " + std::to_string(r) + " lies in the " + (side > 0 ? "front" : "back") +
                         " subtree of record " + std::to_string(index) + " but reaches onto its " +
                         (side > 0 ? "back" : "front") + " side"});
    }
    hulls[index] = MergedHull(s, hullOf(s.FrontChild), hullOf(s.BackChild));
    // A subtree's hull is needed only by its parent.
    for (int32_t child : {s.FrontChild, s.BackChild})
      if (child > 0) THull().swap(hulls[child]);
  }
  if (total) *total = faults;
  return out;
}
