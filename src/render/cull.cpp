// Which subtrees cannot draw anything in the frame, and the mirror of the open columns.
#include <algorithm>
#include <cmath>
#include <limits>

#include "renderer.h"

namespace {
// Whether any of the bits first..last (inclusive, 0..639) of a column mask is set.
bool AnySet(const uint64_t* mask, int32_t first, int32_t last) {
  if (first > last) return false;
  const int32_t w0 = first >> 6, w1 = last >> 6;
  const uint64_t head = ~uint64_t{0} << (first & 63), tail = ~uint64_t{0} >> (63 - (last & 63));
  if (w0 == w1) return (mask[w0] & head & tail) != 0;
  if (mask[w0] & head) return true;
  for (int32_t w = w0 + 1; w < w1; ++w)
    if (mask[w]) return true;
  return (mask[w1] & tail) != 0;
}
}  // namespace

bool TRenderStages::AnyOpen(int32_t first, int32_t last) const { return AnySet(OpenMask, first, last); }
bool TRenderStages::AnyUnsettled(int32_t first, int32_t last) const { return AnySet(UnsettledMask, first, last); }

// The set-ups rotate single-precision copies of each end's offsets from the viewer, so their
// view-space values differ from the exact ones by a few units in the 24th bit of the offsets.
// The test below works with the exact values of the box's corners widened by Slack, far more
// than that difference, so that whatever it calls hidden the set-ups would reject or confine
// to the columns it looked at.
bool TRenderStages::SubtreeHidden(int32_t Index) const {
  if (!Bounds->Valid()) return false;
  const TBox& b = Bounds->Box(Index);
  const int64_t x0 = int64_t{b.MinX} - Viewer.X, x1 = int64_t{b.MaxX} - Viewer.X;
  const int64_t y0 = int64_t{b.MinY} - Viewer.Y, y1 = int64_t{b.MaxY} - Viewer.Y;
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (x0 < kMin || x1 > kMax || y0 < kMin || y1 > kMax) return false;  // the offsets would wrap

  const double c = CosA, s = SinA;
  const double slack = (static_cast<double>(std::max(-x0, x1)) + static_cast<double>(std::max(-y0, y1))) * 0x1p-20 + 0x1p-20;
  double vx[4], vz[4];
  const int64_t xs[2] = {x0, x1}, ys[2] = {y0, y1};
  double zMin = std::numeric_limits<double>::infinity(), zMax = -zMin;
  for (int k = 0; k < 4; ++k) {
    const double dx = static_cast<double>(xs[k & 1]), dy = static_cast<double>(ys[k >> 1]);
    vx[k] = dx * c - dy * s;
    vz[k] = dx * s + dy * c;
    zMin = std::min(zMin, vz[k]);
    zMax = std::max(zMax, vz[k]);
  }
  // Every end at or behind the eye plane: each set-up rejects its segment.
  if (zMax + slack <= 0) return true;

  int32_t first = 0, last = kScreenWidth - 1;
  if (zMin - slack > 0.5) {
    // Wholly in front: every end projects between the extreme ratios of the widened corners.
    double tMin = std::numeric_limits<double>::infinity(), tMax = -tMin;
    for (int k = 0; k < 4; ++k) {
      const double xl = vx[k] - slack, xh = vx[k] + slack, zl = vz[k] - slack, zh = vz[k] + slack;
      tMin = std::min(tMin, xl >= 0 ? xl / zh : xl / zl);
      tMax = std::max(tMax, xh >= 0 ? xh / zl : xh / zh);
    }
    // Two columns more on each side cover the rounding of the projection and of the run ends.
    const double lo = std::floor(tMin * 320.0) - 2, hi = std::ceil(tMax * 320.0) + 2;
    if (hi < -320 || lo >= 320) return true;
    first = static_cast<int32_t>(std::max(lo, -320.0)) + 320;
    last = static_cast<int32_t>(std::min(hi, 319.0)) + 320;
  }
  // An end at or behind the eye is drawn from a screen edge: any column may be reached. Its
  // pieces would be recorded in closed columns only, where they could hide no sprite that is not
  // hidden there already, unless a column is still unsettled.
  return !AnyOpen(first, last) && !(RecordPieces && AnyUnsettled(first, last));
}
