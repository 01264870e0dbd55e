#include "tree_stats.h"

#include <algorithm>
#include <cmath>

#include "partition_check.h"
#include "record_geometry.h"

namespace {

// Records reached from root, root included; none for root <= 0.
int SubtreeSize(const std::vector<TSeg>& segs, int32_t root) {
  int n = 0;
  std::vector<int32_t> stack;
  if (root > 0) stack.push_back(root);
  while (!stack.empty()) {
    const TSeg& s = segs[stack.back()];
    stack.pop_back();
    ++n;
    for (int32_t c : {s.FrontChild, s.BackChild})
      if (c > 0) stack.push_back(c);
  }
  return n;
}

// p continues r as a piece of the same wall: collinear, same direction, same heights, slots
// and vertical offset, and a horizontal texture offset that carries on where p ends.
bool ContinuesAsPiece(const TSeg& p, const TSeg& r) {
  if (Cross(StartOf(p), EndOf(p), EndOf(r)) != 0 || Cross(StartOf(p), EndOf(p), StartOf(r)) != 0) return false;
  if (TWide{int64_t{p.X2} - p.X1} * (int64_t{r.X2} - r.X1) + TWide{int64_t{p.Y2} - p.Y1} * (int64_t{r.Y2} - r.Y1) <= 0)
    return false;
  for (TSegMember f : kHeightFields)
    if (p.*f != r.*f) return false;
  for (TSegMember f : kTextureSlotFields)
    if (p.*f != r.*f) return false;
  if (p.TexY != r.TexY || p.MidTex != r.MidTex || p.MidTop != r.MidTop) return false;
  const int64_t gap = int64_t{r.TexX} - p.TexX - p.Length;
  return gap >= -1 && gap <= 1;
}

int CountSplitPieces(const std::vector<TSeg>& segs) {
  // The records by their second end point, to find those that end where a record starts.
  using TEnd = std::pair<std::pair<int32_t, int32_t>, size_t>;
  std::vector<TEnd> byEnd;
  byEnd.reserve(segs.size());
  for (size_t i = 0; i < segs.size(); ++i) byEnd.push_back({{segs[i].X2, segs[i].Y2}, i});
  std::sort(byEnd.begin(), byEnd.end());
  int pieces = 0;
  for (const TSeg& r : segs) {
    const std::pair<int32_t, int32_t> start{r.X1, r.Y1};
    const auto lo = std::lower_bound(byEnd.begin(), byEnd.end(), TEnd{start, 0});
    for (auto it = lo; it != byEnd.end() && it->first == start; ++it)
      if (ContinuesAsPiece(segs[it->second], r)) {
        ++pieces;
        break;
      }
  }
  return pieces;
}

}  // namespace

TTreeStats TreeStats(const std::vector<TSeg>& segs) {
  TTreeStats st;
  st.Records = static_cast<int>(segs.size());
  const std::vector<int32_t> order = TreeOrder(segs);
  st.Reachable = static_cast<int>(order.size());
  // In tree order a parent's depth is known before its children's.
  std::vector<int> depth(segs.size(), 0);
  double depthSum = 0;
  if (!order.empty()) depth[0] = 1;
  for (int32_t r : order) {
    st.Depth = std::max(st.Depth, depth[r]);
    depthSum += depth[r];
    for (int32_t c : {segs[r].FrontChild, segs[r].BackChild})
      if (c > 0) depth[c] = depth[r] + 1;
  }
  st.MeanDepth = st.Reachable ? depthSum / st.Reachable : 0;
  if (!segs.empty()) {
    st.RootFront = SubtreeSize(segs, segs[0].FrontChild);
    st.RootBack = SubtreeSize(segs, segs[0].BackChild);
  }
  st.BalancedDepth = static_cast<int>(std::ceil(std::log2(st.Reachable + 1.0)));
  st.SplitPieces = CountSplitPieces(segs);
  return st;
}
