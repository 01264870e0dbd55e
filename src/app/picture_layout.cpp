#include "picture_layout.h"

#include <algorithm>
#include <cmath>

TPictureLayout FitPicture(QSize picture, QRect area) {
  if (picture.isEmpty() || area.isEmpty()) return {QRect(area.topLeft(), QSize(0, 0)), 0};
  const int scale = std::min(area.width() / picture.width(), area.height() / picture.height());
  QSize size;
  if (scale >= 1) {
    size = picture * scale;
  } else {
    // The narrower of the two ratios decides; the other side follows it, rounded.
    const double ratio = std::min(double(area.width()) / picture.width(), double(area.height()) / picture.height());
    size = QSize(std::clamp(int(std::lround(picture.width() * ratio)), 1, area.width()),
                 std::clamp(int(std::lround(picture.height() * ratio)), 1, area.height()));
  }
  const QPoint at(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  return {QRect(at, size), std::max(scale, 0)};
}
