#pragma once
#include <cstdint>
#include <optional>

#include "level.h"
#include "viewer.h"
#include "walk_collision.h"

// A whole-unit stride of the mouse loop: `Distance` units along the heading of the frame shown
// last, whose sine and cosine the renderer gave.
struct TStride {
  int32_t Distance = 0;
  float Sin = 0, Cos = 0;
};

// What input asks of the viewer for one step, applied in this order. Fields left at their
// defaults ask for nothing.
struct TMotionRequest {
  std::optional<TStride> Stride;
  double Forward = 0, Right = 0;       // units along the heading and to its right
  double Turn = 0;                     // heading steps
  int32_t RaiseEye = 0;                // units: the eye-height arrows
  std::optional<double> PassSeconds;   // the step ends a pass of this length
};

// How a viewer moves through a level: Step takes a viewer and a request and gives the next
// viewer; the caller keeps it. Held keys move by fractions of a unit and of a heading step,
// which are kept here from step to step, and in walk mode the viewer is a body that walls stop
// and whose eye follows the floor under it, easing over a step for kEyeFollowSeconds of passes.
// Fly mode, the default, moves freely. A viewer that comes in other than the last one given
// out (moved by another hand) starts the fractions again from where it stands.
class TViewerMotion {
 public:
  static constexpr int32_t kEyeAboveNoFloor = 41;  // walk mode's eye when the start has no floor under it
  static constexpr int32_t kLowestEye = 8;         // walk mode keeps the eye at least this far above the floor
  static constexpr double kEyeFollowSeconds = 0.1;  // how long the eye takes to follow a step up or down

  explicit TViewerMotion(const TLevel& level, TWalkRules rules = {});

  // The viewer after `request`, from `from`:
  // - a stride moves by the nearest whole units of Distance times the frame's sine (X) and
  //   cosine (Y), wrapping at 32 bits; in walk mode that way is walked against the walls;
  // - Forward and Right move along the heading, fractions kept;
  // - Turn turns by heading steps, fractions kept;
  // - RaiseEye raises the eye: in fly mode plainly, in walk mode above the floor, kept between
  //   kLowestEye and the headroom under the ceiling;
  // - PassSeconds lets the eye ease on towards its height above the floor. The same passes
  //   give the same eye, whatever the clock did meanwhile.
  TViewer Step(const TViewer& from, const TMotionRequest& request);

  bool Walking() const { return Walking_; }
  // Walk mode keeps the eye's present height above the floor, or 41 units when the viewer is
  // not above a floor, or the eye not above it; the eye then follows the floor. Gives the
  // viewer with its eye placed.
  TViewer SetWalking(const TViewer& from, bool on);
  int32_t EyeAboveFloor() const { return EyeAboveFloor_; }
  // Whether the eye is still on its way after a step; passes should go on until it is not.
  bool EyeSettling() const { return EyeLag_ != 0; }

 private:
  void RestartFractionsIfMoved();
  void MoveAlongHeading(double forward, double right);
  void StrideFrom(const TStride& stride);
  void Turn(double steps);
  void RaiseEye(int32_t dz);
  void Settle(double seconds);
  void MoveTo(TPoint2 to);
  void FollowFloor();
  void PlaceEye(int32_t floor);
  int32_t FitEye(int32_t above) const;
  std::optional<TFootprint> Footprint() const;

  const TLevel& Level_;
  TViewer Viewer_;  // the viewer being stepped, and after a step the last one given out
  TWalkRules Rules_;
  bool Walking_ = false;
  int32_t EyeAboveFloor_ = kEyeAboveNoFloor;
  // The eye's way still to go after a step (positive: it is above where it will rest), the
  // way it had at the step, and the floor that the eye followed last.
  double EyeLag_ = 0, EyeLagSpan_ = 0;
  std::optional<int32_t> FollowedFloor_;
  // The viewer to a fraction, and the whole values last given out.
  double X_ = 0, Y_ = 0, Heading_ = 0;
  int32_t WrittenX_ = 0, WrittenY_ = 0;
  uint8_t WrittenHeading_ = 0;
};
