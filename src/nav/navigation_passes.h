#pragma once
// The viewer's navigation without a window system: the passes of the two mouse loops, a key's
// tap, the held keys' pass and their schedule. The desktop window and the web page drive the
// viewer through these alike, so both move it the same way at the same speeds.
#include <array>
#include <cstdint>

#include "viewer.h"
#include "viewer_motion.h"

// Keyboard: a tap moves one step, a held key moves at a speed of its own, whatever the pass
// rate.
inline constexpr int32_t kKeyWalkStep = 16;         // level units along the heading
inline constexpr double kKeyWalkSpeed = 256;        // level units a second
inline constexpr double kKeyRunFactor = 2;          // with Shift
inline constexpr double kKeyTurnSpeed = 64;         // heading steps a second: half a turn
inline constexpr double kLongestKeyPass = 0.25;     // seconds a late pass makes up for at most

enum class TKeyAction { Forward, Back, TurnLeft, TurnRight, StrafeLeft, StrafeRight };
inline constexpr int kKeyActions = 6;
using THeldKeys = std::array<bool, kKeyActions>;  // by TKeyAction

// Where the pointer is, in the coordinates of the area that steers, and that area's size.
struct TPointer {
  int32_t X = 0, Y = 0;
  int32_t Width = 0, Height = 0;
};

// A pass of the walking loop from `from`: speed is the pointer's height above the line at two
// thirds of the area, the turn one heading step per full 10 pixels from the centre. The stride
// uses the sine and cosine of the frame shown last (`sinA`, `cosA`), before this pass's turn;
// in walk mode walls stop it. At a mouse speed other than 1, distance and turn are that many
// times the rule's, each rounded to whole units and steps.
TViewer MovePass(const TViewer& from, TViewerMotion& motion, float sinA, float cosA, const TPointer& p,
                 double mouseSpeed = 1);

// A pass of the looking loop from `from`: across the area, 255 heading steps around
// `pressHeading`, the heading when the button went down; up and down, the horizon's shift
// from the middle (both times the mouse speed when it is not 1).
TViewer LookPass(const TViewer& from, uint8_t pressHeading, const TPointer& p, double mouseSpeed = 1);

// The step a key takes when pressed, so that a tap moves a little.
TMotionRequest TapRequest(TKeyAction action, bool running);

// A pass of the held keys, `seconds` after the last one (at most kLongestKeyPass counts):
// opposite keys cancel, walking and stepping sideways add up.
TMotionRequest HeldKeysRequest(const THeldKeys& held, double seconds, bool running);

// The held keys' schedule: a pass due at DUE that ran at NOW makes the next one due a period
// after DUE, so waking late does not shift the passes that follow. A pass that ran more than
// a period late moves the schedule to NOW instead: the next pass comes at once, and no burst
// of passes follows to catch up.
int64_t NextPassDue(int64_t due, int64_t period, int64_t now);
// The wait from NOW until DUE in whole milliseconds, rounded up, so a timer never wakes
// before the pass is due; 0 once it is due.
int PassWaitMs(int64_t due, int64_t now);
