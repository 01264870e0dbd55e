/*
 * Sorts segments into square cells and offers those that share a cell as candidates for meeting.
 * The constructor sizes the grid and enters the segments through ForEachCell; ForEachNear walks
 * the same cells again, so both agree on where a segment lies. The grid does not change after
 * construction.
 */
#include "segment_grid.h"

#include <algorithm>
#include <cmath>

TSegmentGrid::TSegmentGrid(std::vector<TSegment> segments) : segments_(std::move(segments)) {
  if (segments_.empty()) return;
  int64_t maxX = segments_[0].first.X, maxY = segments_[0].first.Y;
  minX_ = maxX, minY_ = maxY;
  for (const auto& [a, b] : segments_)
    for (TPoint p : {a, b}) {
      minX_ = std::min(minX_, p.X), maxX = std::max(maxX, p.X);
      minY_ = std::min(minY_, p.Y), maxY = std::max(maxY, p.Y);
    }
  // The added 1 keeps the extent positive when the points coincide. For 4 segments spanning 100
  // units, the extent is 101, across is 2, the cell is 51 wide and there are 100 / 51 + 1 = 2
  // columns.
  const int64_t extent = std::max(maxX - minX_, maxY - minY_) + 1;
  const auto across = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(segments_.size()))));
  cell_ = std::max<int64_t>(1, (extent + across - 1) / across);
  columns_ = (maxX - minX_) / cell_ + 1;
  rows_ = (maxY - minY_) / cell_ + 1;
  cells_.resize(static_cast<size_t>(columns_ * rows_));
  for (size_t i = 0; i < segments_.size(); ++i)
    ForEachCell(segments_[i], [&](size_t c) {
      cells_[c].push_back(static_cast<int>(i));
      return true;
    });
}

void TSegmentGrid::ForEachCell(const TSegment& s, const std::function<bool(size_t)>& visit) const {
  // Ordered by X so that the columns run from left to right. The segment must lie within the
  // grid's bounds, as columns are not clamped.
  const auto [a, b] = s.first.X <= s.second.X ? s : TSegment{s.second, s.first};
  const auto clampRow = [&](double y) {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor((y - static_cast<double>(minY_)) / static_cast<double>(cell_))),
                               0, rows_ - 1);
  };
  const int64_t c0 = (a.X - minX_) / cell_, c1 = (b.X - minX_) / cell_;
  for (int64_t c = c0; c <= c1; ++c) {
    // The line's heights where it enters and leaves the column.
    const int64_t x0 = std::max(a.X, minX_ + c * cell_), x1 = std::min(b.X, minX_ + (c + 1) * cell_);
    // A vertical segment stays in one column and keeps its full height, which avoids dividing by
    // zero.
    double y0 = static_cast<double>(a.Y), y1 = static_cast<double>(b.Y);
    if (b.X != a.X) {
      const double slope = static_cast<double>(b.Y - a.Y) / static_cast<double>(b.X - a.X);
      y0 = static_cast<double>(a.Y) + slope * static_cast<double>(x0 - a.X);
      y1 = static_cast<double>(a.Y) + slope * static_cast<double>(x1 - a.X);
    }
    // Widening can step past the lowest or highest row, so the rows are clamped.
    const int64_t r0 = clampRow(std::min(y0, y1) - 0.5), r1 = clampRow(std::max(y0, y1) + 0.5);
    for (int64_t r = r0; r <= r1; ++r)
      if (!visit(static_cast<size_t>(c * rows_ + r))) return;
  }
}

void TSegmentGrid::ForEachPair(const std::function<bool(int, int)>& visit) const {
  for (const std::vector<int>& cell : cells_)
    for (size_t i = 0; i < cell.size(); ++i)
      for (size_t j = i + 1; j < cell.size(); ++j)
        if (!visit(std::min(cell[i], cell[j]), std::max(cell[i], cell[j]))) return;
}

void TSegmentGrid::ForEachNear(int i, const std::function<bool(int)>& visit) const {
  bool going = true;
  ForEachCell(segments_[static_cast<size_t>(i)], [&](size_t c) {
    for (int j : cells_[c])
      if (!(going = visit(j))) return false;
    return true;
  });
}
