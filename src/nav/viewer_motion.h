#pragma once
#include <cstdint>
#include <optional>

#include "level.h"
#include "viewer.h"
#include "walk_collision.h"

// How a viewer moves through a level between whole-unit steps: held keys move it by
// fractions of a unit and of a heading step, which are kept here between moves, and in walk
// mode the viewer is a body that walls stop and whose eye follows the floor under it, easing
// over a step for kEyeFollowSeconds of passes. Fly mode, the default, moves freely.
// The viewer itself stays the truth: whenever another hand has moved it, the fractions start
// again from there.
class TViewerMotion {
 public:
  static constexpr int32_t kEyeAboveNoFloor = 41;  // walk mode's eye when the start has no floor under it
  static constexpr int32_t kLowestEye = 8;         // walk mode keeps the eye at least this far above the floor
  static constexpr double kEyeFollowSeconds = 0.1;  // how long the eye takes to follow a step up or down

  TViewerMotion(TViewer& viewer, const TLevel& level, TWalkRules rules = {});

  bool Walking() const { return Walking_; }
  // Walk mode keeps the eye's present height above the floor, or 41 units when the viewer is
  // not above a floor, or the eye not above it; the eye then follows the floor.
  void SetWalking(bool on);
  int32_t EyeAboveFloor() const { return EyeAboveFloor_; }

  // Moves `forward` units along the heading and `right` units to its right.
  void MoveAlongHeading(double forward, double right);
  // Turns by a number of heading steps, fractions kept for the next turn.
  void Turn(double steps);
  // The viewer was just moved from (oldX, oldY) to where it stands by whole-unit arithmetic:
  // in walk mode that way is walked against the walls instead, and the eye follows the floor.
  void WalkFrom(int32_t oldX, int32_t oldY);
  // Raises the eye by dz: in fly mode plainly, in walk mode above the floor, kept between
  // kLowestEye and the headroom under the ceiling.
  void RaiseEye(int32_t dz);
  // The passage of one pass of the given length: the eye eases on towards its height above
  // the floor. The same passes give the same eye, whatever the clock did meanwhile.
  void Settle(double seconds);
  // Whether the eye is still on its way after a step; passes should go on until it is not.
  bool EyeSettling() const { return EyeLag_ != 0; }

 private:
  void Sync();
  void MoveTo(TPoint2 to);
  void FollowFloor();
  void PlaceEye(int32_t floor);
  int32_t FitEye(int32_t above) const;
  std::optional<TFootprint> Footprint() const;

  TViewer& Viewer_;
  const TLevel& Level_;
  TWalkRules Rules_;
  bool Walking_ = false;
  int32_t EyeAboveFloor_ = kEyeAboveNoFloor;
  // The eye's way still to go after a step (positive: it is above where it will rest), the
  // way it had at the step, and the floor that the eye followed last.
  double EyeLag_ = 0, EyeLagSpan_ = 0;
  std::optional<int32_t> FollowedFloor_;
  // The viewer to a fraction, and the whole values last written to it.
  double X_ = 0, Y_ = 0, Heading_ = 0;
  int32_t WrittenX_ = 0, WrittenY_ = 0;
  uint8_t WrittenHeading_ = 0;
};
