/*
 * Draws the automap over the picture and keeps its view of the level. Input handlers change View_
 * by following, zooming or panning; Paint then fits it to the window, tracks the viewer, draws
 * into an image kept between calls and lays that over the painter.
 */
#include "automap_overlay.h"

#include <QImage>
#include <QPainter>

namespace {

// The picture shows faintly through the map.
constexpr uint8_t kBackgroundAlpha = 200;
constexpr int kWheelStep = 120;
constexpr int kPanFraction = 8;

}  // namespace

// Seen_ has one flag for each record, all unseen at first. Paint passes it without a size, so the
// record count must not change afterwards.
TAutomapOverlay::TAutomapOverlay(const TLevel& level, const std::vector<TThing>& things, const TViewer& viewer)
    : Level_(level), Things_(things), Viewer_(viewer), Seen_(level.Segs.size(), 0) {}

void TAutomapOverlay::SetFollowing(bool on) { View_.SetFollow(on, Viewer_.X, Viewer_.Y); }

void TAutomapOverlay::ZoomSteps(int steps) { View_.ZoomAroundViewer(steps, Viewer_.X, Viewer_.Y); }

void TAutomapOverlay::Wheel(int angleDelta) {
  WheelRest_ += angleDelta;
  // Division truncates towards zero, so part steps add up in both directions: 50 three times gives
  // one step and leaves 30; -130 gives -1 and leaves -10.
  const int steps = WheelRest_ / kWheelStep;
  WheelRest_ -= steps * kWheelStep;
  if (steps != 0) ZoomSteps(steps);
}

void TAutomapOverlay::PanStep(int dx, int dy) {
  View_.Pan(dx * View_.Width / kPanFraction, dy * View_.Height / kPanFraction);
}

// A panned map keeps its centre in level units when the window's size changes.
void TAutomapOverlay::Fit(const QSize& area) {
  View_.Width = area.width();
  View_.Height = area.height();
  View_.Track(Viewer_.X, Viewer_.Y);
}

void TAutomapOverlay::Paint(QPainter& painter, const QRect& area) {
  Fit(area.size());
  if (area.isEmpty()) return;
  if (!Image_ || Image_->Width() != area.width() || Image_->Height() != area.height())
    Image_.emplace(area.width(), area.height());
  TMapImage& image = *Image_;
  TAutomapScene scene;
  scene.Segs = &Level_.Segs;
  scene.Seen = Seen_.data();
  scene.ShowUnseen = ShowUnseen_;
  scene.Things = ShowThings_ ? &Things_ : nullptr;
  scene.ViewerX = Viewer_.X;
  scene.ViewerY = Viewer_.Y;
  scene.Heading = Viewer_.Heading;
  TMapColors colors;
  colors.Background = Rgb(0, 0, 0, kBackgroundAlpha);
  DrawAutomap(image, View_, scene, colors);
  // QImage uses the pixels in place, four bytes each, so image must outlive shown.
  const QImage shown(reinterpret_cast<const uchar*>(image.Pixels()), image.Width(), image.Height(),
                     image.Width() * 4, QImage::Format_ARGB32);
  painter.drawImage(area.topLeft(), shown);
}
