// Walking and looking around: the mouse loops, the eye-height arrows and the keyboard.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "form1.h"

void TForm1::FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y) {
  Tracking = true;
  MouseX = x;
  MouseY = y;
  PressHeading = Viewer.Heading;
  // The arrow stays while a loop runs, whatever the widgets under the pointer ask for.
  QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  if (button == Qt::LeftButton)
    MoveLoop();
  else
    LookLoop();
  QGuiApplication::restoreOverrideCursor();
}

void TForm1::FormMouseUp() { Tracking = false; }

void TForm1::FormMouseMove(int32_t x, int32_t y) {
  MouseX = x;
  MouseY = y;
}

// Each pass shows its frame before pending events run, and the release is seen only
// between passes, so every press shows at least one frame. A press inside a pass nests a
// loop of its own; the release that ends it ends this one too. Between passes the loop
// sleeps in the event loop until the next pass is due, so the window still follows every
// event while it waits; a pass that took longer than its period is followed at once.
void TForm1::RunLoop(void (TForm1::*pass)()) {
  do {
    const int64_t start = Clock_->Now();
    (this->*pass)();
    EndPass(start, NominalPassSeconds());
    QCoreApplication::processEvents();
    WaitForNextPass(start);
  } while (Tracking);
}

// Every pass, of a mouse loop or of the keys, ends alike: the eye eases on for the pass's
// time, its frame is shown and counted, and whoever watches the passes hears of it. An eye
// still on its way after a step gets passes of its own until it rests.
void TForm1::EndPass(int64_t start, double seconds) {
  TMotionRequest pass;
  pass.PassSeconds = seconds;
  Viewer = Motion.Step(Viewer, pass);
  RenderAndShow();
  NotePass(start);
  if (OnPass) OnPass();
  if (Motion.EyeSettling() && !KeyTimer_.isActive()) {
    LastKeyPass_ = start;
    KeyPassDue_ = start;
    ScheduleHeldKeysPass(start);
  }
}

// A mouse pass lasts a period of the rate, so the same passes ease the eye alike however
// late the clock ran; unpaced passes count as passes of the default rate.
double TForm1::NominalPassSeconds() const { return 1.0 / (PassRate_ == 0 ? kDefaultPassRate : PassRate_); }

void TForm1::WaitForNextPass(int64_t passStart) {
  if (PassRate_ == 0) return;
  const int64_t due = passStart + PeriodNs();
  while (Tracking && Clock_->Now() < due) Clock_->WaitForEvents(due);
}

int64_t TForm1::PeriodNs() const { return PassRate_ == 0 ? 0 : 1000000000 / PassRate_; }

void TForm1::SetPassRate(int passesPerSecond) {
  PassRate_ = std::clamp(passesPerSecond, 0, kMaxPassRate);
}

void TForm1::SetClock(TPassClock* clock) { Clock_ = clock != nullptr ? clock : &SteadyClock_; }

void TForm1::MoveLoop() {
  Viewer.HorizonShift = 0;
  RunLoop(&TForm1::MovePass);
}

void TForm1::LookLoop() { RunLoop(&TForm1::LookPass); }

// The window steers with its own size and coordinates, whatever scale the picture is shown at.
void TForm1::MovePass() {
  Viewer = ::MovePass(Viewer, Motion, LastFrame_.Sin, LastFrame_.Cos, {MouseX, MouseY, ClientWidth(), ClientHeight()},
                      MouseSpeed_);
}

void TForm1::LookPass() {
  Viewer = ::LookPass(Viewer, static_cast<uint8_t>(PressHeading), {MouseX, MouseY, ClientWidth(), ClientHeight()},
                      MouseSpeed_);
}

void TForm1::SetMouseSpeed(double speed) { MouseSpeed_ = std::clamp(speed, kMinMouseSpeed, kMaxMouseSpeed); }

// In walk mode the arrows set the eye's height above the floor.
void TForm1::SpinButton1UpClick() { RaiseEye(10); }

void TForm1::SpinButton1DownClick() { RaiseEye(-10); }

void TForm1::RaiseEye(int32_t dz) {
  TMotionRequest raise;
  raise.RaiseEye = dz;
  Viewer = Motion.Step(Viewer, raise);
  RenderAndShow();
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  event->accept();
  // A closed window sees no release, so it starts no loop.
  if (Closed_) return;
  StopPlayback(QStringLiteral("taken over"));
  if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton) return;
  const QPoint at = event->position().toPoint();
  FormMouseDown(button, at.x(), at.y());
}

// The second press of a double click has already arrived as a press of its own.
void TForm1::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// Qt sends the release to the widget that got the press, wherever the pointer is then, so a
// release outside the window ends the loop for every button.
void TForm1::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  FormMouseUp();
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPoint at = event->position().toPoint();
  FormMouseMove(at.x(), at.y());
}

bool TForm1::KeyAction(int key, Qt::KeyboardModifiers modifiers, TKeyAction& action) {
  const bool alt = modifiers & Qt::AltModifier;
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_W:
      action = TKeyAction::Forward;
      return true;
    case Qt::Key_Down:
    case Qt::Key_S:
      action = TKeyAction::Back;
      return true;
    case Qt::Key_Left:
      action = alt ? TKeyAction::StrafeLeft : TKeyAction::TurnLeft;
      return true;
    case Qt::Key_A:
      action = TKeyAction::TurnLeft;
      return true;
    case Qt::Key_Right:
      action = alt ? TKeyAction::StrafeRight : TKeyAction::TurnRight;
      return true;
    case Qt::Key_D:
      action = TKeyAction::TurnRight;
      return true;
    case Qt::Key_Q:
      action = TKeyAction::StrafeLeft;
      return true;
    case Qt::Key_E:
      action = TKeyAction::StrafeRight;
      return true;
    default:
      return false;
  }
}

// A press takes one step at once, so a tap moves a little; while the key is held, the
// timer's passes move it on at the key's speed.
void TForm1::PressHeldKey(int key, TKeyAction action) {
  const bool firstKey = HeldKeys_.isEmpty();
  HeldKeys_.insert(key, action);
  const int64_t now = Clock_->Now();
  Viewer = Motion.Step(Viewer, TapRequest(action, Running_));
  EndPass(now, 0);
  if (firstKey) {
    LastKeyPass_ = now;
    KeyPassDue_ = now;
    ScheduleHeldKeysPass(now);
  }
}

// The timer fires once per pass and is armed again for the next due time: a repeating
// timer's whole-millisecond interval would run short of the period and outpace the rate.
void TForm1::ScheduleHeldKeysPass(int64_t now) {
  KeyPassDue_ = NextPassDue(KeyPassDue_, PeriodNs(), now);
  KeyTimer_.start(PassWaitMs(KeyPassDue_, now));
}

void TForm1::ReleaseHeldKey(int key, uint64_t timestamp) {
  HeldKeys_.remove(key);
  LastRelease_.insert(key, timestamp);
  if (HeldKeys_.isEmpty() && !Motion.EyeSettling()) KeyTimer_.stop();
}

// Not every repeat of the keyboard comes marked as one: a key that is already held pressed
// again is a repeat, and so is a press that comes at the very time of the key's release (the
// release and press pair of the keyboard's repeat). Only a new press takes its step.
void TForm1::PressOrRepeat(int key, TKeyAction action, uint64_t timestamp) {
  if (HeldKeys_.contains(key)) return;
  const auto released = LastRelease_.constFind(key);
  const bool repeat = released != LastRelease_.cend() && timestamp != 0 && *released == timestamp;
  if (!repeat) {
    PressHeldKey(key, action);
    return;
  }
  // Held all along: the passes go on from the last one, as if the key had never gone up.
  HeldKeys_.insert(key, action);
  if (!KeyTimer_.isActive()) ScheduleHeldKeysPass(Clock_->Now());
}

void TForm1::HeldKeysPass() {
  const int64_t now = Clock_->Now();
  const double seconds = std::clamp(static_cast<double>(now - LastKeyPass_) * 1e-9, 0.0, kLongestKeyPass);
  LastKeyPass_ = now;
  if (!HeldKeys_.isEmpty()) ScheduleHeldKeysPass(now);
  // A mouse loop steers on its own; keys held meanwhile wait for it to end.
  if (Tracking) return;
  if (HeldKeys_.isEmpty()) {
    if (Motion.EyeSettling()) EndPass(now, seconds);
    return;
  }
  THeldKeys held{};
  for (const TKeyAction action : std::as_const(HeldKeys_)) held[static_cast<size_t>(action)] = true;
  Viewer = Motion.Step(Viewer, HeldKeysRequest(held, seconds, Running_));
  EndPass(now, seconds);
}

// Keys that do one thing when pressed; true when the key was one of them.
bool TForm1::CommandKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    if (key == Qt::Key_Q) {
      close();
      return true;
    }
    if (key == Qt::Key_C) {
      NoteInCaption(QStringLiteral("view ") + CopyView());
      return true;
    }
    return false;
  }
  switch (key) {
    case Qt::Key_PageUp:
      SpinButton1UpClick();
      return true;
    case Qt::Key_PageDown:
      SpinButton1DownClick();
      return true;
    case Qt::Key_Home:
      ReturnToStart();
      NoteInCaption(QStringLiteral("back at the start"));
      return true;
    case Qt::Key_F12:
      NoteInCaption(SaveFrame());
      return true;
    case Qt::Key_F9:
      NoteInCaption(ToggleRecording());
      return true;
    case Qt::Key_F:
      CycleScaleMode();
      NoteInCaption(ScaleMode_ == TScaleMode::Fit    ? QStringLiteral("picture fitted")
                    : ScaleMode_ == TScaleMode::Fill ? QStringLiteral("picture filling the window")
                                                     : QStringLiteral("picture at 1x"));
      return true;
    case Qt::Key_G:
      SetWalking(!Motion.Walking());
      NoteInCaption(Motion.Walking() ? QStringLiteral("walk mode") : QStringLiteral("fly mode"));
      return true;
    case Qt::Key_F3:
      SetReadoutShown(!ReadoutShown_);
      return true;
    case Qt::Key_F11:
      SetFullscreen(!isFullScreen());
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!(modifiers & Qt::AltModifier)) return false;
      SetFullscreen(!isFullScreen());
      return true;
    case Qt::Key_F1:
    case Qt::Key_Question:
      SetHelpShown(!HelpShown_);
      return true;
    case Qt::Key_Escape:
      if (HelpShown_)
        SetHelpShown(false);
      else if (isFullScreen())
        SetFullscreen(false);
      else
        Tracking = false;
      return true;
    default:
      return false;
  }
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  Running_ = key == Qt::Key_Shift || (event->modifiers() & Qt::ShiftModifier);
  if (AutomapKey(key, event->modifiers()) || PlaybackKey(key)) {
    event->accept();
    return;
  }
  TKeyAction action;
  const bool moves = !(event->modifiers() & Qt::ControlModifier) && KeyAction(key, event->modifiers(), action);
  if (moves) {
    StopPlayback(QStringLiteral("taken over"));
    // The platform's repeats of a held key add nothing: the timer moves it on.
    if (!event->isAutoRepeat()) PressOrRepeat(key, action, event->timestamp());
  } else if (!CommandKey(key, event->modifiers())) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift)
    Running_ = false;
  else if (!event->isAutoRepeat())
    ReleaseHeldKey(event->key(), event->timestamp());
  event->accept();
}

// Releases that go to another window would leave keys held for ever.
void TForm1::focusOutEvent(QFocusEvent* event) {
  HeldKeys_.clear();
  KeyTimer_.stop();
  QWidget::focusOutEvent(event);
}

// A walk playing stops; walk mode stays on, the eye taking the start's height above the floor.
void TForm1::ReturnToStart() {
  StopPlayback(QStringLiteral("taken over"));
  Viewer = StartView_;
  if (Motion.Walking()) Viewer = Motion.SetWalking(Viewer, true);
  RenderAndShow();
}
