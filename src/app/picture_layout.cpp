/*
 * Computes where a picture is drawn in an area, as a centred rectangle and a scale. Both public
 * functions answer an empty picture or area with an empty rectangle before any division by the
 * picture's sides.
 */
#include "picture_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// The narrower of the two ratios decides; the other side follows it, rounded.
QSize KeepingAspect(QSize picture, QRect area) {
  const double ratio = std::min(double(area.width()) / picture.width(), double(area.height()) / picture.height());
  // 320 x 200 in 300 x 300: the ratio is 0.9375, giving 300 x 188. The lower bound keeps a very
  // thin picture one pixel wide or high.
  return QSize(std::clamp(int(std::lround(picture.width() * ratio)), 1, area.width()),
               std::clamp(int(std::lround(picture.height() * ratio)), 1, area.height()));
}

TPictureLayout Centred(QSize size, QRect area, int scale) {
  const QPoint at(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  return {QRect(at, size), scale};
}

}  // namespace

TPictureLayout FitPicture(QSize picture, QRect area) {
  if (picture.isEmpty() || area.isEmpty()) return {QRect(area.topLeft(), QSize(0, 0)), 0};
  const int scale = std::min(area.width() / picture.width(), area.height() / picture.height());
  return Centred(scale >= 1 ? picture * scale : KeepingAspect(picture, area), area, std::max(scale, 0));
}

TPictureLayout FillPicture(QSize picture, QRect area) {
  if (picture.isEmpty() || area.isEmpty()) return {QRect(area.topLeft(), QSize(0, 0)), 0};
  return Centred(KeepingAspect(picture, area), area, 0);
}
