#include "viewer_motion.h"

#include <algorithm>
#include <cmath>

#include "heading_trig.h"
#include "space_at.h"

namespace {

constexpr double kTwoTo32 = 4294967296.0;

// The nearest whole unit, wrapped into 32 bits as the world's coordinates wrap; the fraction
// keeps following it.
int32_t WrapToWhole(double& v) {
  double whole = std::nearbyint(v);
  const double wrapped = whole - kTwoTo32 * std::floor((whole + 2147483648.0) / kTwoTo32);
  v += wrapped - whole;
  return static_cast<int32_t>(wrapped);
}

}  // namespace

TViewerMotion::TViewerMotion(TWorld& world, TWalkRules rules) : World_(world), Rules_(rules) {
  X_ = WrittenX_ = world.PlayerX;
  Y_ = WrittenY_ = world.PlayerY;
  Heading_ = WrittenHeading_ = world.Heading;
}

void TViewerMotion::Sync() {
  if (World_.PlayerX != WrittenX_ || World_.PlayerY != WrittenY_) {
    X_ = WrittenX_ = World_.PlayerX;
    Y_ = WrittenY_ = World_.PlayerY;
  }
  if (World_.Heading != WrittenHeading_) Heading_ = WrittenHeading_ = World_.Heading;
}

void TViewerMotion::SetWalking(bool on) {
  Sync();
  Walking_ = on;
  if (!on) return;
  const auto space = SpaceAt(World_.Segs, World_.PlayerX, World_.PlayerY);
  const int64_t above = space ? int64_t{World_.EyeZ} - space->Floor : 0;
  EyeAboveFloor_ = above > 0 && above <= INT32_MAX ? FitEye(static_cast<int32_t>(above)) : FitEye(kEyeAboveNoFloor);
  FollowFloor();
}

void TViewerMotion::MoveAlongHeading(double forward, double right) {
  Sync();
  const THeadingTrig& trig = HeadingTrig(World_.Heading);
  const double s = trig.MoveSin, c = trig.MoveCos;
  // Heading 0 faces +Y and 32 faces +X; the right hand of +Y is +X.
  MoveTo({X_ + forward * s + right * c, Y_ + forward * c - right * s});
}

void TViewerMotion::MoveTo(TPoint2 to) {
  if (Walking_) to = SlideMove(World_.Segs, {X_, Y_}, to, EyeAboveFloor_, Rules_);
  X_ = to.X;
  Y_ = to.Y;
  World_.PlayerX = WrittenX_ = WrapToWhole(X_);
  World_.PlayerY = WrittenY_ = WrapToWhole(Y_);
  FollowFloor();
}

void TViewerMotion::WalkFrom(int32_t oldX, int32_t oldY) {
  if (!Walking_) return;
  const TPoint2 to{static_cast<double>(World_.PlayerX), static_cast<double>(World_.PlayerY)};
  X_ = WrittenX_ = oldX;
  Y_ = WrittenY_ = oldY;
  MoveTo(to);
}

void TViewerMotion::Turn(double steps) {
  Sync();
  Heading_ = std::fmod(Heading_ + steps, 256.0);
  if (Heading_ < 0) Heading_ += 256.0;
  World_.Heading = WrittenHeading_ = static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(Heading_)) & 0xFF);
}

void TViewerMotion::RaiseEye(int32_t dz) {
  if (!Walking_) {
    World_.EyeZ = static_cast<int32_t>(static_cast<uint32_t>(World_.EyeZ) + static_cast<uint32_t>(dz));
    return;
  }
  EyeAboveFloor_ = FitEye(static_cast<int32_t>(std::clamp<int64_t>(int64_t{EyeAboveFloor_} + dz, INT32_MIN, INT32_MAX)));
  FollowFloor();
}

// Where the floor has a ceiling over it, the eye keeps its headroom under the ceiling.
int32_t TViewerMotion::FitEye(int32_t above) const {
  int64_t highest = INT32_MAX;
  if (const auto space = SpaceAt(World_.Segs, World_.PlayerX, World_.PlayerY))
    highest = int64_t{space->Ceiling} - space->Floor - Rules_.Headroom;
  return static_cast<int32_t>(std::max<int64_t>(kLowestEye, std::min<int64_t>(above, highest)));
}

// Over no floor the eye stays where it is.
void TViewerMotion::FollowFloor() {
  if (!Walking_) return;
  const auto space = SpaceAt(World_.Segs, World_.PlayerX, World_.PlayerY);
  if (!space) return;
  World_.EyeZ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{space->Floor} + EyeAboveFloor_, INT32_MIN, INT32_MAX));
}
