#include "partition_check.h"

#include <algorithm>

#include "record_geometry.h"

namespace {

using TPoints = std::vector<TRecordPoint>;

// The convex hull of a set of points as its two monotone chains, each in (X, Y) order: the
// lower one from the first point to the last below, the upper one above.
struct THull {
  TPoints Lower, Upper;
};

// The hull of points given in (X, Y) order without repeats (Andrew's monotone chain).
THull HullOfSorted(const TPoints& points) {
  auto chain = [](auto begin, auto end) {
    TPoints c;
    for (auto it = begin; it != end; ++it) {
      while (c.size() >= 2 && Cross(c[c.size() - 2], c.back(), *it) <= 0) c.pop_back();
      c.push_back(*it);
    }
    return c;
  };
  THull h{chain(points.begin(), points.end()), chain(points.rbegin(), points.rend())};
  std::reverse(h.Upper.begin(), h.Upper.end());
  return h;
}

TPoints CornersOf(const THull& h) {
  TPoints corners;
  std::set_union(h.Lower.begin(), h.Lower.end(), h.Upper.begin(), h.Upper.end(), std::back_inserter(corners));
  return corners;
}

// A linear function of a point: A X + B Y + C.
struct TLinear {
  TWide A, B, C;
  TWide operator()(TRecordPoint p) const { return A * p.X + B * p.Y + C; }
};

// The front side value of a record's line as a linear function, negated for its back side.
TLinear SideFunction(const TSeg& line, int side) {
  const TWide dy = int64_t{line.Y1} - line.Y2, dx = int64_t{line.X1} - line.X2;
  const TLinear f{-dy, dx, dy * line.X1 - dx * line.Y1};
  return side > 0 ? f : TLinear{-f.A, -f.B, -f.C};
}

// The least value of f on a hull chain. The chain's edges turn one way through less than a
// half turn, so the steps of f along it change sign at most once: if f rises at the first
// step it can only fall after that, and the least value is at one end; otherwise it falls
// until the first step that does not, which a binary search finds.
TWide LeastOnChain(const TPoints& c, const TLinear& f) {
  if (c.size() == 1 || f(c[1]) >= f(c[0])) return std::min(f(c.front()), f(c.back()));
  size_t lo = 1, hi = c.size() - 1;  // the first vertex after which f does not fall
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (f(c[mid + 1]) >= f(c[mid])) hi = mid;
    else lo = mid + 1;
  }
  return f(c[lo]);
}

// The end points of the records in tree order, with the hulls of blocks of them in a segment
// tree, so that the least value of a linear function over any run of records (a subtree is
// one run) takes a few binary searches.
class THullTree {
 public:
  THullTree(const std::vector<TSeg>& segs, const std::vector<int32_t>& order) : segs_(segs), order_(order) {
    const size_t blocks = (order.size() + kBlock - 1) / kBlock;
    while (leaves_ < blocks) leaves_ *= 2;
    nodes_.resize(2 * leaves_);
    for (size_t b = 0; b < blocks; ++b) {
      TPoints points;
      for (size_t i = b * kBlock; i < std::min(order.size(), (b + 1) * kBlock); ++i)
        for (TRecordPoint p : {StartOf(segs[order[i]]), EndOf(segs[order[i]])}) points.push_back(p);
      std::sort(points.begin(), points.end());
      points.erase(std::unique(points.begin(), points.end()), points.end());
      nodes_[leaves_ + b] = HullOfSorted(points);
    }
    for (size_t n = leaves_ - 1; n >= 1; --n) {
      const TPoints a = CornersOf(nodes_[2 * n]), b = CornersOf(nodes_[2 * n + 1]);
      TPoints both;
      std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
      nodes_[n] = HullOfSorted(both);
    }
  }

  // The least value of f over the end points of the records at tree positions [begin, end).
  TWide Least(size_t begin, size_t end, const TLinear& f) const {
    TWide least = f(StartOf(segs_[order_[begin]]));
    auto record = [&](size_t i) {
      least = std::min({least, f(StartOf(segs_[order_[i]])), f(EndOf(segs_[order_[i]]))});
    };
    auto hull = [&](size_t n) {
      for (const TPoints* c : {&nodes_[n].Lower, &nodes_[n].Upper})
        if (!c->empty()) least = std::min(least, LeastOnChain(*c, f));
    };
    // Records of the partial blocks at both ends one by one, whole blocks by their hulls.
    size_t b = (begin + kBlock - 1) / kBlock, e = end / kBlock;
    if (b >= e) {
      for (size_t i = begin; i < end; ++i) record(i);
      return least;
    }
    for (size_t i = begin; i < b * kBlock; ++i) record(i);
    for (size_t i = e * kBlock; i < end; ++i) record(i);
    for (b += leaves_, e += leaves_; b < e; b /= 2, e /= 2) {
      if (b & 1) hull(b++);
      if (e & 1) hull(--e);
    }
    return least;
  }

 private:
  static constexpr size_t kBlock = 16;
  const std::vector<TSeg>& segs_;
  const std::vector<int32_t>& order_;
  size_t leaves_ = 1;
  std::vector<THull> nodes_;
};

// The first record of the subtree at root, in tree order, with an end across the line.
int32_t FirstAcross(const std::vector<TSeg>& segs, const TSeg& line, int32_t root, int side) {
  const TLinear f = SideFunction(line, side);
  std::vector<int32_t> stack{root};
  while (!stack.empty()) {
    const int32_t r = stack.back();
    stack.pop_back();
    const TSeg& s = segs[r];
    if (f(StartOf(s)) < 0 || f(EndOf(s)) < 0) return r;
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
  const std::vector<int32_t> order = TreeOrder(segs);
  // In tree order every subtree is the run of records from its root on, as long as its size.
  std::vector<size_t> position(segs.size()), size(segs.size(), 1);
  for (size_t i = 0; i < order.size(); ++i) position[order[i]] = i;
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    for (int32_t child : {segs[*it].FrontChild, segs[*it].BackChild})
      if (child > 0) size[*it] += size[child];
  const THullTree hulls(segs, order);
  for (int32_t index : order) {
    const TSeg& s = segs[index];
    for (const auto& [child, side] : {std::pair{s.FrontChild, 1}, std::pair{s.BackChild, -1}}) {
      if (child <= 0 || hulls.Least(position[child], position[child] + size[child], SideFunction(s, side)) >= 0)
        continue;
      ++faults;
      if (out.size() >= limit) continue;
      const int32_t r = FirstAcross(segs, s, child, side);
      out.push_back({file, r, "",
                     "record " + std::to_string(r) + " lies in the " + (side > 0 ? "front" : "back") +
                         " subtree of record " + std::to_string(index) + " but reaches onto its " +
                         (side > 0 ? "back" : "front") + " side"});
    }
  }
  if (total) *total = faults;
  return out;
}
