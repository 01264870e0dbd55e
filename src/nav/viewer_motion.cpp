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

// Window arithmetic is 32-bit signed with wrap-around; the wrap is made explicit.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// The distance D times a sine or cosine of the last frame, rounded to nearest, ties to even.
// The double product is exact for every D below 2^29 in magnitude, which covers every
// distance a window can produce.
int64_t Nearest(int32_t d, float factor) {
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(d) * static_cast<double>(factor)));
}

}  // namespace

TViewerMotion::TViewerMotion(const TLevel& level, TWalkRules rules) : Level_(level), Rules_(rules) {}

TViewer TViewerMotion::Step(const TViewer& from, const TMotionRequest& request) {
  Viewer_ = from;
  if (request.Stride) StrideFrom(*request.Stride);
  if (request.Forward != 0 || request.Right != 0) MoveAlongHeading(request.Forward, request.Right);
  if (request.Turn != 0) Turn(request.Turn);
  if (request.RaiseEye != 0) RaiseEye(request.RaiseEye);
  if (request.PassSeconds) Settle(*request.PassSeconds);
  return Viewer_;
}

// A viewer moved by another hand since the last step restarts the fractions from there.
void TViewerMotion::RestartFractionsIfMoved() {
  if (Viewer_.X != WrittenX_ || Viewer_.Y != WrittenY_) {
    X_ = WrittenX_ = Viewer_.X;
    Y_ = WrittenY_ = Viewer_.Y;
    // Placed elsewhere, the eye takes its new height at once.
    EyeLag_ = EyeLagSpan_ = 0;
    FollowedFloor_.reset();
  }
  if (Viewer_.Heading != WrittenHeading_) Heading_ = WrittenHeading_ = Viewer_.Heading;
}

TViewer TViewerMotion::SetWalking(const TViewer& from, bool on) {
  Viewer_ = from;
  RestartFractionsIfMoved();
  Walking_ = on;
  EyeLag_ = EyeLagSpan_ = 0;
  FollowedFloor_.reset();
  if (!on) return Viewer_;
  const auto space = Footprint();
  const int64_t above = space ? int64_t{Viewer_.EyeZ} - space->Floor : 0;
  EyeAboveFloor_ = above > 0 && above <= INT32_MAX ? FitEye(static_cast<int32_t>(above)) : FitEye(kEyeAboveNoFloor);
  FollowFloor();
  return Viewer_;
}

void TViewerMotion::MoveAlongHeading(double forward, double right) {
  RestartFractionsIfMoved();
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

// The stride is whole-unit arithmetic on the viewer as it stands, fractions aside: in fly mode
// the next move starts its fractions again from there.
void TViewerMotion::StrideFrom(const TStride& stride) {
  const int32_t oldX = Viewer_.X, oldY = Viewer_.Y;
  Viewer_.X = Wrap32(int64_t{oldX} + Nearest(stride.Distance, stride.Sin));
  Viewer_.Y = Wrap32(int64_t{oldY} + Nearest(stride.Distance, stride.Cos));
  if (!Walking_) return;
  const TPoint2 to{static_cast<double>(Viewer_.X), static_cast<double>(Viewer_.Y)};
  X_ = WrittenX_ = oldX;
  Y_ = WrittenY_ = oldY;
  MoveTo(to);
}

void TViewerMotion::Turn(double steps) {
  RestartFractionsIfMoved();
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
