#include "viewer_motion.h"

#include <algorithm>
#include <cmath>

#include "heading_trig.h"
#include "space_at.h"

namespace {

constexpr double kTwoTo32 = 4294967296.0;

// The nearest whole unit, wrapped into 32 bits as the level's coordinates wrap; the fraction
// keeps following it.
int32_t WrapToWhole(double& v) {
  double whole = std::nearbyint(v);
  const double wrapped = whole - kTwoTo32 * std::floor((whole + 2147483648.0) / kTwoTo32);
  v += wrapped - whole;
  return static_cast<int32_t>(wrapped);
}

}  // namespace

TViewerMotion::TViewerMotion(TViewer& viewer, const TLevel& level, TWalkRules rules)
    : Viewer_(viewer), Level_(level), Rules_(rules) {
  X_ = WrittenX_ = viewer.X;
  Y_ = WrittenY_ = viewer.Y;
  Heading_ = WrittenHeading_ = viewer.Heading;
}

void TViewerMotion::Sync() {
  if (Viewer_.X != WrittenX_ || Viewer_.Y != WrittenY_) {
    X_ = WrittenX_ = Viewer_.X;
    Y_ = WrittenY_ = Viewer_.Y;
    // Placed elsewhere, the eye takes its new height at once.
    EyeLag_ = EyeLagSpan_ = 0;
    FollowedFloor_.reset();
  }
  if (Viewer_.Heading != WrittenHeading_) Heading_ = WrittenHeading_ = Viewer_.Heading;
}

void TViewerMotion::SetWalking(bool on) {
  Sync();
  Walking_ = on;
  EyeLag_ = EyeLagSpan_ = 0;
  FollowedFloor_.reset();
  if (!on) return;
  const auto space = Footprint();
  const int64_t above = space ? int64_t{Viewer_.EyeZ} - space->Floor : 0;
  EyeAboveFloor_ = above > 0 && above <= INT32_MAX ? FitEye(static_cast<int32_t>(above)) : FitEye(kEyeAboveNoFloor);
  FollowFloor();
}

void TViewerMotion::MoveAlongHeading(double forward, double right) {
  Sync();
  const THeadingTrig& trig = HeadingTrig(Viewer_.Heading);
  const double s = trig.MoveSin, c = trig.MoveCos;
  // Heading 0 faces +Y and 32 faces +X; the right hand of +Y is +X.
  MoveTo({X_ + forward * s + right * c, Y_ + forward * c - right * s});
}

void TViewerMotion::MoveTo(TPoint2 to) {
  if (Walking_) to = SlideMove(Level_.Segs, {X_, Y_}, to, EyeAboveFloor_, Rules_);
  X_ = to.X;
  Y_ = to.Y;
  Viewer_.X = WrittenX_ = WrapToWhole(X_);
  Viewer_.Y = WrittenY_ = WrapToWhole(Y_);
  FollowFloor();
}

void TViewerMotion::WalkFrom(int32_t oldX, int32_t oldY) {
  if (!Walking_) return;
  const TPoint2 to{static_cast<double>(Viewer_.X), static_cast<double>(Viewer_.Y)};
  X_ = WrittenX_ = oldX;
  Y_ = WrittenY_ = oldY;
  MoveTo(to);
}

void TViewerMotion::Turn(double steps) {
  Sync();
  Heading_ = std::fmod(Heading_ + steps, 256.0);
  if (Heading_ < 0) Heading_ += 256.0;
  Viewer_.Heading = WrittenHeading_ = static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(Heading_)) & 0xFF);
}

void TViewerMotion::RaiseEye(int32_t dz) {
  if (!Walking_) {
    Viewer_.EyeZ = static_cast<int32_t>(static_cast<uint32_t>(Viewer_.EyeZ) + static_cast<uint32_t>(dz));
    return;
  }
  EyeAboveFloor_ = FitEye(static_cast<int32_t>(std::clamp<int64_t>(int64_t{EyeAboveFloor_} + dz, INT32_MIN, INT32_MAX)));
  FollowFloor();
}

std::optional<TFootprint> TViewerMotion::Footprint() const {
  return FootprintAt(Level_.Segs, {static_cast<double>(Viewer_.X), static_cast<double>(Viewer_.Y)}, Rules_);
}

// Where the floor has a ceiling over it, the eye keeps its headroom under the ceiling.
int32_t TViewerMotion::FitEye(int32_t above) const {
  int64_t highest = INT32_MAX;
  if (const auto space = Footprint()) highest = int64_t{space->Ceiling} - space->Floor - Rules_.Headroom;
  return static_cast<int32_t>(std::max<int64_t>(kLowestEye, std::min<int64_t>(above, highest)));
}

// The floor under the body decides; over no floor the eye stays where it is. A floor that
// changed leaves the eye where it was, to ease over the step in the passes that follow.
void TViewerMotion::FollowFloor() {
  if (!Walking_) return;
  const auto space = Footprint();
  if (!space) return;
  if (FollowedFloor_ && *FollowedFloor_ != space->Floor) {
    EyeLag_ += static_cast<double>(int64_t{*FollowedFloor_} - space->Floor);
    EyeLagSpan_ = std::fabs(EyeLag_);
  }
  FollowedFloor_ = space->Floor;
  PlaceEye(space->Floor);
}

void TViewerMotion::PlaceEye(int32_t floor) {
  const double eye = static_cast<double>(floor) + EyeAboveFloor_ + std::nearbyint(EyeLag_);
  Viewer_.EyeZ = static_cast<int32_t>(std::clamp(eye, -2147483648.0, 2147483647.0));
}

// The eye closes the step at an even pace, the whole way in kEyeFollowSeconds.
void TViewerMotion::Settle(double seconds) {
  if (EyeLag_ == 0 || !Walking_ || !FollowedFloor_) return;
  const double way = EyeLagSpan_ * std::max(seconds, 0.0) / kEyeFollowSeconds;
  EyeLag_ = std::fabs(EyeLag_) <= way ? 0 : EyeLag_ - std::copysign(way, EyeLag_);
  if (EyeLag_ == 0) EyeLagSpan_ = 0;
  PlaceEye(*FollowedFloor_);
}
