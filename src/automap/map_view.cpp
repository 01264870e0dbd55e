/*
 * Turns level positions into map pixels and moves or scales the view. SetZoom and SetScale each
 * set both the step and the scale, but ToMap, Pan and the zoom correction work from the scale
 * alone. FitLevel sizes a view to the level and leaves following off, so a later Track keeps its
 * centre.
 */
#include "map_view.h"

#include <algorithm>
#include <cmath>

void TMapView::SetZoom(int zoom) {
  Zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  Scale_ = std::exp2(Zoom_ / 4.0);
}

void TMapView::SetScale(double pixelsPerUnit) {
  Scale_ = pixelsPerUnit;
  // The scale must be positive for the logarithm. A scale of 0.3 gives step -7, and zooming in
  // once from there continues at step -6, about 0.35.
  Zoom_ = std::clamp(static_cast<int>(std::floor(std::log2(pixelsPerUnit) * 4.0)), kMinZoom, kMaxZoom);
}

TMapPoint TMapView::ToMap(double x, double y) const {
  return {Width / 2.0 + (x - CenterX) * Scale_, Height / 2.0 - (y - CenterY) * Scale_};
}

void TMapView::Track(int32_t viewerX, int32_t viewerY) {
  if (!Follow) return;
  CenterX = viewerX;
  CenterY = viewerY;
}

void TMapView::SetFollow(bool follow, int32_t viewerX, int32_t viewerY) {
  Follow = follow;
  Track(viewerX, viewerY);
}

void TMapView::Pan(int32_t dx, int32_t dy) {
  if (Follow) return;
  CenterX += dx / Scale_;
  CenterY -= dy / Scale_;
}

void TMapView::ZoomAroundViewer(int steps, int32_t viewerX, int32_t viewerY) {
  // Saved before SetZoom replaces it. When the scale doubles, a centre 100 units from the viewer
  // moves to 50 units away.
  const double old = Scale_;
  SetZoom(Zoom_ + steps);
  // The viewer's offset from the centre shrinks or grows with the scale, so it stays put.
  CenterX = viewerX + (CenterX - viewerX) * old / Scale_;
  CenterY = viewerY + (CenterY - viewerY) * old / Scale_;
}

TLevelBounds LevelBounds(const std::vector<TSeg>& segs) {
  // An empty list returns this inverted box, so callers must handle that case first, as FitLevel
  // does.
  TLevelBounds b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const TSeg& s : segs) {
    b.MinX = std::min({b.MinX, s.X1, s.X2});
    b.MinY = std::min({b.MinY, s.Y1, s.Y2});
    b.MaxX = std::max({b.MaxX, s.X1, s.X2});
    b.MaxY = std::max({b.MaxY, s.Y1, s.Y2});
  }
  return b;
}

TMapView FitLevel(const std::vector<TSeg>& segs, int32_t viewerX, int32_t viewerY, int32_t maxSize) {
  constexpr int32_t kMargin = 16, kMinSide = 64;
  TLevelBounds b = segs.empty() ? TLevelBounds{viewerX, viewerY, viewerX, viewerY} : LevelBounds(segs);
  const double minX = std::min<double>(b.MinX, viewerX), maxX = std::max<double>(b.MaxX, viewerX);
  const double minY = std::min<double>(b.MinY, viewerY), maxY = std::max<double>(b.MaxY, viewerY);
  // At least one unit each way, since a single point or a straight wall would otherwise divide by
  // zero.
  const double w = std::max(maxX - minX, 1.0), h = std::max(maxY - minY, 1.0);
  const double room = maxSize - 2 * kMargin;
  // No closer than the nearest zoom, so that a tiny level does not fill the picture with one line.
  const double scale = std::min({room / w, room / h, std::exp2(TMapView::kMaxZoom / 4.0)});
  const auto side = [&](double extent) {
    // With maxSize 1000, a 4000 x 1000 level gets scale 0.242 and a picture of 1000 x 274.
    // std::clamp requires maxSize to be no less than kMinSide.
    return std::clamp(static_cast<int32_t>(std::ceil(extent * scale)) + 2 * kMargin, kMinSide, maxSize);
  };
  TMapView view(side(w), side(h));
  view.SetScale(scale);
  view.Follow = false;
  view.CenterX = (minX + maxX) / 2;
  view.CenterY = (minY + maxY) / 2;
  return view;
}
