#pragma once
#include <QHash>
#include <QTimer>
#include <cstdint>

#include "navigation_passes.h"
#include "pass_clock.h"

class TForm1;

// The window's input: the two mouse loops and the held keys, each pass turned into a motion
// request on the window's viewer and ended with a frame shown. Passes start at most once per
// period of 1 / rate seconds (rate 0: back to back), by the machine's clock unless a test
// gives one.
class TViewerInput : public QObject {
 public:
  explicit TViewerInput(TForm1& window);

  // The loops' state: set while a press's loop is to go on, the pointer's last place in the
  // window, and the heading when the button went down.
  bool Tracking = false;
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  int32_t PressHeading = 0;

  // A press runs the walking loop (left button) or the looking loop (any other) until a
  // release; moves are followed with or without a button held.
  void MouseDown(Qt::MouseButton button, int32_t x, int32_t y);
  void MouseUp() { Tracking = false; }
  void MouseMove(int32_t x, int32_t y);

  void SetPassRate(int passesPerSecond);
  int PassRate() const { return PassRate_; }
  // nullptr: back to the machine's clock.
  void SetClock(TPassClock* clock);
  TPassClock& Clock() const { return *Clock_; }
  // The mouse loops' speed: 1 keeps the loops' own rule; others scale the walking distance,
  // the turn and the look, within 0.1 to 10.
  void SetMouseSpeed(double speed);
  double MouseSpeed() const { return MouseSpeed_; }

  // A walking key pressed or released (a repeat of a held key adds nothing, however it
  // comes), Shift held or not; the keys all let go, when the window loses the keyboard.
  void PressKey(int key, TKeyAction action, uint64_t timestamp);
  void ReleaseKey(int key, uint64_t timestamp);
  void SetRunning(bool running) { Running_ = running; }
  void ReleaseAllKeys();
  // The walking key a key press means, if any.
  static bool KeyAction(int key, Qt::KeyboardModifiers modifiers, TKeyAction& action);
  // One pass of the held keys: moves for the time since the last one. Run by a timer while
  // keys are held, or while the eye eases over a step.
  void HeldKeysPass();

 private:
  void RunLoop(void (TViewerInput::*pass)());
  void MovePass();
  void LookPass();
  void EndPass(int64_t start, double seconds);
  void WaitForNextPass(int64_t passStart);
  double NominalPassSeconds() const;
  int64_t PeriodNs() const;
  void PressHeldKey(int key, TKeyAction action);
  void ScheduleHeldKeysPass(int64_t now);

  TForm1& Window_;
  TSteadyPassClock SteadyClock_;
  TPassClock* Clock_ = &SteadyClock_;
  int PassRate_;
  double MouseSpeed_ = 1;
  QHash<int, TKeyAction> HeldKeys_;   // by key
  QHash<int, uint64_t> LastRelease_;  // when each key last went up, in the platform's time
  bool Running_ = false;              // Shift is down
  QTimer KeyTimer_;
  int64_t LastKeyPass_ = 0;
  int64_t KeyPassDue_ = 0;  // when the running held-keys pass was due
};
