#include "navigation_passes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Window arithmetic is 32-bit signed with wrap-around; the wrap is made explicit.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// The distance D times a sine or cosine of the last frame, rounded to nearest, ties to even.
// The double product is exact for every D below 2^29 in magnitude, which covers every
// distance a window can produce.
int64_t Nearest(int32_t d, float factor) {
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(d) * static_cast<double>(factor)));
}

}  // namespace

void MovePass(TViewer& viewer, TViewerMotion& motion, float sinA, float cosA, const TPointer& p) {
  const int32_t fromX = viewer.X, fromY = viewer.Y;
  const int32_t distance = Wrap32(int64_t{p.Height * 2 / 3} - p.Y);
  viewer.X = Wrap32(int64_t{viewer.X} + Nearest(distance, sinA));
  viewer.Y = Wrap32(int64_t{viewer.Y} + Nearest(distance, cosA));
  motion.WalkFrom(fromX, fromY);
  const int32_t step = Wrap32(int64_t{p.X} - p.Width / 2) / 10;
  viewer.Heading = static_cast<uint8_t>(viewer.Heading + (step & 0xFF));
}

void LookPass(TViewer& viewer, uint8_t pressHeading, const TPointer& p) {
  viewer.HorizonShift = Wrap32(int64_t{p.Height / 2} - p.Y);
  if (p.Width == 0) return;  // no width to map across: the heading stays for this pass
  const int32_t fromCentre = Wrap32(int64_t{p.Width / 2} - p.X);
  const int32_t offset = Wrap32(int64_t{fromCentre} * 255) / p.Width;
  viewer.Heading = static_cast<uint8_t>(pressHeading - (offset & 0xFF));
}

void TapKey(TViewerMotion& motion, TKeyAction action, bool running) {
  const double step = kKeyWalkStep * (running ? kKeyRunFactor : 1);
  switch (action) {
    case TKeyAction::Forward: motion.MoveAlongHeading(step, 0); break;
    case TKeyAction::Back: motion.MoveAlongHeading(-step, 0); break;
    case TKeyAction::TurnLeft: motion.Turn(-1); break;
    case TKeyAction::TurnRight: motion.Turn(1); break;
    case TKeyAction::StrafeLeft: motion.MoveAlongHeading(0, -step); break;
    case TKeyAction::StrafeRight: motion.MoveAlongHeading(0, step); break;
  }
}

void HeldKeysPass(TViewerMotion& motion, const THeldKeys& held, double seconds, bool running) {
  seconds = std::clamp(seconds, 0.0, kLongestKeyPass);
  const auto axis = [&](TKeyAction plus, TKeyAction minus) {
    return (held[static_cast<size_t>(plus)] ? 1.0 : 0.0) - (held[static_cast<size_t>(minus)] ? 1.0 : 0.0);
  };
  const double forward = axis(TKeyAction::Forward, TKeyAction::Back);
  const double right = axis(TKeyAction::StrafeRight, TKeyAction::StrafeLeft);
  const double turn = axis(TKeyAction::TurnRight, TKeyAction::TurnLeft);
  const double distance = kKeyWalkSpeed * (running ? kKeyRunFactor : 1) * seconds;
  if (forward != 0 || right != 0) motion.MoveAlongHeading(forward * distance, right * distance);
  if (turn != 0) motion.Turn(turn * kKeyTurnSpeed * seconds);
}

int64_t NextPassDue(int64_t due, int64_t period, int64_t now) { return std::max(due + period, now); }

int PassWaitMs(int64_t due, int64_t now) {
  if (due <= now) return 0;
  const int64_t ms = (due - now - 1) / 1000000 + 1;
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}
