#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "geometry.h"

// A uniform grid over a set of segments, to find the pairs that may meet without testing
// every pair against every other. The cells are about extent / sqrt(n) wide, so that for
// segments spread over the map a cell holds a few; each segment is entered in the cells its
// line passes through (not its whole bounding box), and two segments that meet share a cell.
class TSegmentGrid {
 public:
  using TSegment = std::pair<TPoint, TPoint>;
  explicit TSegmentGrid(std::vector<TSegment> segments);

  // Calls visit(i, j), i < j, for every pair of segments sharing a cell, until it returns
  // false. A pair sharing several cells is visited in each: callers test it again or keep a set.
  void ForEachPair(const std::function<bool(int, int)>& visit) const;

  // Calls visit(j) for every segment j sharing a cell with segment i (i itself too), as often
  // as they share cells, until it returns false.
  void ForEachNear(int i, const std::function<bool(int)>& visit) const;

  const TSegment& Segment(int i) const { return segments_[static_cast<size_t>(i)]; }

 private:
  // The cells a segment's line passes through: for each column of cells its x range crosses,
  // the rows between the line's heights at that column's two edges, widened by half a unit so
  // that rounding cannot drop a cell.
  void ForEachCell(const TSegment& s, const std::function<bool(size_t)>& visit) const;

  std::vector<TSegment> segments_;
  int64_t minX_ = 0, minY_ = 0, cell_ = 1;
  int64_t columns_ = 1, rows_ = 1;
  std::vector<std::vector<int>> cells_;  // column-major: cell (c, r) is cells_[c * rows_ + r]
};
