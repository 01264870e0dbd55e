/*
 * Turns pointer positions and key states into viewer changes, one pass at a time. The mouse passes
 * return a new viewer, the walking one by way of the motion object, while the key functions only
 * build a motion request. At mouse speed 1 the mouse passes stay in integer arithmetic. The
 * scheduling functions at the end work on times passed in and keep no state.
 */
#include "navigation_passes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Window arithmetic is 32-bit signed with wrap-around; the wrap is made explicit.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// A value times the mouse speed, to the nearest whole number within 32 bits.
int32_t Scaled(int32_t value, double speed) {
  // The clamp must come before the cast: converting a double outside the int32_t range is
  // undefined.
  return static_cast<int32_t>(std::clamp(std::nearbyint(value * speed), -2147483648.0, 2147483647.0));
}

}  // namespace

TViewer MovePass(const TViewer& from, TViewerMotion& motion, float sinA, float cosA, const TPointer& p,
                 double mouseSpeed) {
  TMotionRequest stride;
  const int32_t distance = Wrap32(int64_t{p.Height * 2 / 3} - p.Y);
  stride.Stride = TStride{mouseSpeed == 1 ? distance : Scaled(distance, mouseSpeed), sinA, cosA};
  TViewer v = motion.Step(from, stride);
  const int32_t fromCentre = Wrap32(int64_t{p.X} - p.Width / 2);
  const int32_t step =
      mouseSpeed == 1 ? fromCentre / 10 : static_cast<int32_t>(std::trunc(fromCentre * mouseSpeed / 10));
  // The mask lets a left turn wrap: step -3 becomes 253, and heading 10 + 253 = 263 is stored as
  // 7.
  v.Heading = static_cast<uint8_t>(v.Heading + (step & 0xFF));
  return v;
}

TViewer LookPass(const TViewer& from, uint8_t pressHeading, const TPointer& p, double mouseSpeed) {
  TViewer v = from;
  const int32_t shift = Wrap32(int64_t{p.Height / 2} - p.Y);
  v.HorizonShift = mouseSpeed == 1 ? shift : Scaled(shift, mouseSpeed);
  if (p.Width == 0) return v;  // no width to map across: the heading stays for this pass
  const int32_t fromCentre = Wrap32(int64_t{p.Width / 2} - p.X);
  // With a width of 640, X = 0 gives 320 * 255 / 640 = 127 and X = 640 gives -127. Subtracting
  // from the press heading keeps repeated passes from adding up.
  const int32_t offset = Wrap32(int64_t{fromCentre} * 255) / p.Width;
  v.Heading = static_cast<uint8_t>(pressHeading - ((mouseSpeed == 1 ? offset : Scaled(offset, mouseSpeed)) & 0xFF));
  return v;
}

TMotionRequest TapRequest(TKeyAction action, bool running) {
  const double step = kKeyWalkStep * (running ? kKeyRunFactor : 1);
  TMotionRequest tap;
  switch (action) {
    case TKeyAction::Forward: tap.Forward = step; break;
    case TKeyAction::Back: tap.Forward = -step; break;
    case TKeyAction::TurnLeft: tap.Turn = -1; break;
    case TKeyAction::TurnRight: tap.Turn = 1; break;
    case TKeyAction::StrafeLeft: tap.Right = -step; break;
    case TKeyAction::StrafeRight: tap.Right = step; break;
  }
  return tap;
}

TMotionRequest HeldKeysRequest(const THeldKeys& held, double seconds, bool running) {
  seconds = std::clamp(seconds, 0.0, kLongestKeyPass);
  const auto axis = [&](TKeyAction plus, TKeyAction minus) {
    return (held[static_cast<size_t>(plus)] ? 1.0 : 0.0) - (held[static_cast<size_t>(minus)] ? 1.0 : 0.0);
  };
  const double forward = axis(TKeyAction::Forward, TKeyAction::Back);
  const double right = axis(TKeyAction::StrafeRight, TKeyAction::StrafeLeft);
  const double turn = axis(TKeyAction::TurnRight, TKeyAction::TurnLeft);
  const double distance = kKeyWalkSpeed * (running ? kKeyRunFactor : 1) * seconds;
  TMotionRequest keys;
  // Each axis gets the full distance: 0.25 seconds of walking is 64 units, and a diagonal asks for
  // 64 on both.
  if (forward != 0 || right != 0) keys.Forward = forward * distance, keys.Right = right * distance;
  if (turn != 0) keys.Turn = turn * kKeyTurnSpeed * seconds;
  return keys;
}

// With a period of 10, a pass due at 100 makes the next due at 110 if it ran at 105, but at 125 if
// it ran then.
int64_t NextPassDue(int64_t due, int64_t period, int64_t now) { return std::max(due + period, now); }

int PassWaitMs(int64_t due, int64_t now) {
  if (due <= now) return 0;
  // Taking one off before dividing rounds up: a difference of 1000000 gives 1, and 1000001 gives
  // 2.
  const int64_t ms = (due - now - 1) / 1000000 + 1;
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}
