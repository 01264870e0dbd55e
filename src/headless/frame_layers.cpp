#include "frame_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "heading_trig.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kHorizonRow = 200, kCentreColumn = 320;
constexpr double kFocal = 320.0;  // screen columns per unit of x / z

}  // namespace

void TFrameLayers::Begin(const TViewer& viewer) {
  Viewer_ = viewer;
  // The heading's cosine and sine from the table the renderer's frame takes them from.
  const THeadingTrig& trig = HeadingTrig(viewer.Heading);
  Cos_ = trig.Cos;
  Sin_ = trig.Sin;
  Record_ = -1;
  constexpr size_t kPixels = size_t{kScreenWidth} * kScreenHeight;
  if (Depth_) std::fill(Depth_, Depth_ + kPixels, kInfinity);
  if (Labels_) std::fill(Labels_, Labels_ + kPixels, kLabelNothing);
}

void TFrameLayers::Segment(bool front, int32_t index) {
  Record_ = index;
  Front_ = front;
  if (!front || index < 0 || static_cast<size_t>(index) >= Scene_.Level.Segs.size()) return;
  // The wall's ends in view space, turned as the renderer turns them: x to the right, z ahead.
  const TSeg& s = Scene_.Level.Segs[static_cast<size_t>(index)];
  const double ax = static_cast<double>(s.X1) - Viewer_.X, ay = static_cast<double>(s.Y1) - Viewer_.Y;
  const double bx = static_cast<double>(s.X2) - Viewer_.X, by = static_cast<double>(s.Y2) - Viewer_.Y;
  VX1_ = ax * Cos_ - ay * Sin_;
  VZ1_ = ax * Sin_ + ay * Cos_;
  DX_ = bx * Cos_ - by * Sin_ - VX1_;
  DZ_ = bx * Sin_ + by * Cos_ - VZ1_;
}

// The ray x / z = sx / 320 meets the wall's line at z = 320 * Det / (sx * DZ - 320 * DX),
// where Det = VX1 * DZ - DX * VZ1.
double TFrameLayers::WallDepth(int32_t column) const {
  const double sx = static_cast<double>(column) - kCentreColumn;
  const double det = VX1_ * DZ_ - DX_ * VZ1_;
  const double z = kFocal * det / (sx * DZ_ - kFocal * DX_);
  return std::isfinite(z) ? std::fabs(z) : std::numeric_limits<double>::infinity();
}

void TFrameLayers::WallColumn(int32_t x, int32_t y, int32_t count, uint16_t, uint16_t) {
  Fill(x, y, count, kScreenWidth, static_cast<float>(WallDepth(x)), Label(kLabelWall, Record_));
}

void TFrameLayers::Span(bool ceiling, int32_t x, int32_t y, uint16_t count) {
  if (Record_ < 0 || static_cast<size_t>(Record_) >= Scene_.Level.Segs.size()) return;
  const TSeg& s = Scene_.Level.Segs[static_cast<size_t>(Record_)];
  const int32_t plane = ceiling ? (Front_ ? s.FrontCeiling : s.BackCeiling) : (Front_ ? s.FrontFloor : s.BackFloor);
  const double height = std::fabs(static_cast<double>(plane) - Viewer_.EyeZ);
  const double rows = std::fabs(static_cast<double>(y) - kHorizonRow - Viewer_.HorizonShift);
  const float depth = rows == 0 ? kInfinity : static_cast<float>(kFocal * height / rows);
  const TLabelKind kind = ceiling ? (Front_ ? kLabelFrontCeiling : kLabelBackCeiling)
                                  : (Front_ ? kLabelFrontFloor : kLabelBackFloor);
  Fill(x, y, count, 1, depth, Label(kind, Record_));
}

// `count` pixels from (x, y), `step` apart in the layers; those outside the frame are left out.
void TFrameLayers::Fill(int32_t x, int32_t y, int32_t count, int32_t step, float depth, int32_t label) {
  const int64_t dx = step == 1 ? 1 : 0, dy = step == 1 ? 0 : 1;
  int64_t first = 0, end = count;
  // Clip the run to the frame along its direction, then check the other coordinate.
  const int64_t start = dx ? x : y, limit = dx ? kScreenWidth : kScreenHeight;
  const int64_t across = dx ? y : x, acrossLimit = dx ? kScreenHeight : kScreenWidth;
  if (across < 0 || across >= acrossLimit) return;
  first = std::max<int64_t>(first, -start);
  end = std::min<int64_t>(end, limit - start);
  for (int64_t i = first; i < end; ++i) {
    const size_t at = static_cast<size_t>((y + dy * i) * kScreenWidth + x + dx * i);
    if (Depth_) Depth_[at] = depth;
    if (Labels_) Labels_[at] = label;
  }
}

void TFrameLayers::EndWithWeapon() {
  for (int32_t i = 0; i < kGunRows; ++i)
    for (int32_t j = 0; j < kGunColumns; ++j) {
      if (Scene_.Assets.GunImage[static_cast<size_t>(i + j * kGunRows)] == kTransparent) continue;
      const size_t at = static_cast<size_t>((kGunTop + i) * kScreenWidth + kGunLeft + j);
      if (Depth_) Depth_[at] = 0;
      if (Labels_) Labels_[at] = kLabelWeapon;
    }
}
