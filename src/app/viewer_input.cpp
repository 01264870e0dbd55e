#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "viewer_input.h"

#include "form1.h"

TViewerInput::TViewerInput(TForm1& window) : Window_(window), PassRate_(kDefaultPassRate) {
  KeyTimer_.setSingleShot(true);
  KeyTimer_.setTimerType(Qt::PreciseTimer);
  connect(&KeyTimer_, &QTimer::timeout, this, &TViewerInput::HeldKeysPass);
}

void TViewerInput::MouseDown(Qt::MouseButton button, int32_t x, int32_t y) {
  Tracking = true;
  MouseX = x;
  MouseY = y;
  PressHeading = Window_.Viewer.Heading;
  // The arrow stays while a loop runs, whatever the widgets under the pointer ask for.
  QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  if (button == Qt::LeftButton) {
    Window_.Viewer.HorizonShift = 0;
    RunLoop(&TViewerInput::MovePass);
  } else {
    RunLoop(&TViewerInput::LookPass);
  }
  QGuiApplication::restoreOverrideCursor();
}

void TViewerInput::MouseMove(int32_t x, int32_t y) {
  MouseX = x;
  MouseY = y;
}

// Each pass shows its frame before pending events run, and the release is seen only
// between passes, so every press shows at least one frame. A press inside a pass nests a
// loop of its own; the release that ends it ends this one too. Between passes the loop
// sleeps in the event loop until the next pass is due, so the window still follows every
// event while it waits; a pass that took longer than its period is followed at once.
void TViewerInput::RunLoop(void (TViewerInput::*pass)()) {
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
void TViewerInput::EndPass(int64_t start, double seconds) {
  TMotionRequest pass;
  pass.PassSeconds = seconds;
  Window_.Viewer = Window_.Motion->Step(Window_.Viewer, pass);
  Window_.RenderAndShow();
  Window_.NotePass(start);
  if (Window_.OnPass) Window_.OnPass();
  if (Window_.Motion->EyeSettling() && !KeyTimer_.isActive()) {
    LastKeyPass_ = start;
    KeyPassDue_ = start;
    ScheduleHeldKeysPass(start);
  }
}

// A mouse pass lasts a period of the rate, so the same passes ease the eye alike however
// late the clock ran; unpaced passes count as passes of the default rate.
double TViewerInput::NominalPassSeconds() const { return 1.0 / (PassRate_ == 0 ? kDefaultPassRate : PassRate_); }

void TViewerInput::WaitForNextPass(int64_t passStart) {
  if (PassRate_ == 0) return;
  const int64_t due = passStart + PeriodNs();
  while (Tracking && Clock_->Now() < due) Clock_->WaitForEvents(due);
}

int64_t TViewerInput::PeriodNs() const { return PassRate_ == 0 ? 0 : 1000000000 / PassRate_; }

void TViewerInput::SetPassRate(int passesPerSecond) {
  PassRate_ = std::clamp(passesPerSecond, 0, kMaxPassRate);
}

void TViewerInput::SetClock(TPassClock* clock) { Clock_ = clock != nullptr ? clock : &SteadyClock_; }

// The window steers with its own size and coordinates, whatever scale the picture is shown at.
void TViewerInput::MovePass() {
  const TPointer pointer{MouseX, MouseY, Window_.ClientWidth(), Window_.ClientHeight()};
  Window_.Viewer = ::MovePass(Window_.Viewer, *Window_.Motion, Window_.LastFrame().Sin, Window_.LastFrame().Cos, pointer,
                              MouseSpeed_);
}

void TViewerInput::LookPass() {
  const TPointer pointer{MouseX, MouseY, Window_.ClientWidth(), Window_.ClientHeight()};
  Window_.Viewer = ::LookPass(Window_.Viewer, static_cast<uint8_t>(PressHeading), pointer, MouseSpeed_);
}

void TViewerInput::SetMouseSpeed(double speed) { MouseSpeed_ = std::clamp(speed, kMinMouseSpeed, kMaxMouseSpeed); }

bool TViewerInput::KeyAction(int key, Qt::KeyboardModifiers modifiers, TKeyAction& action) {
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
void TViewerInput::PressHeldKey(int key, TKeyAction action) {
  const bool firstKey = HeldKeys_.isEmpty();
  HeldKeys_.insert(key, action);
  const int64_t now = Clock_->Now();
  Window_.Viewer = Window_.Motion->Step(Window_.Viewer, TapRequest(action, Running_));
  EndPass(now, 0);
  if (firstKey) {
    LastKeyPass_ = now;
    KeyPassDue_ = now;
    ScheduleHeldKeysPass(now);
  }
}

// The timer fires once per pass and is armed again for the next due time: a repeating
// timer's whole-millisecond interval would run short of the period and outpace the rate.
void TViewerInput::ScheduleHeldKeysPass(int64_t now) {
  KeyPassDue_ = NextPassDue(KeyPassDue_, PeriodNs(), now);
  KeyTimer_.start(PassWaitMs(KeyPassDue_, now));
}

void TViewerInput::ReleaseKey(int key, uint64_t timestamp) {
  HeldKeys_.remove(key);
  LastRelease_.insert(key, timestamp);
  if (HeldKeys_.isEmpty() && !Window_.Motion->EyeSettling()) KeyTimer_.stop();
}

// Not every repeat of the keyboard comes marked as one: a key that is already held pressed
// again is a repeat, and so is a press that comes at the very time of the key's release (the
// release and press pair of the keyboard's repeat). Only a new press takes its step.
void TViewerInput::PressKey(int key, TKeyAction action, uint64_t timestamp) {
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

void TViewerInput::HeldKeysPass() {
  const int64_t now = Clock_->Now();
  const double seconds = std::clamp(static_cast<double>(now - LastKeyPass_) * 1e-9, 0.0, kLongestKeyPass);
  LastKeyPass_ = now;
  if (!HeldKeys_.isEmpty()) ScheduleHeldKeysPass(now);
  // A mouse loop steers on its own; keys held meanwhile wait for it to end.
  if (Tracking) return;
  if (HeldKeys_.isEmpty()) {
    if (Window_.Motion->EyeSettling()) EndPass(now, seconds);
    return;
  }
  THeldKeys held{};
  for (const TKeyAction action : std::as_const(HeldKeys_)) held[static_cast<size_t>(action)] = true;
  Window_.Viewer = Window_.Motion->Step(Window_.Viewer, HeldKeysRequest(held, seconds, Running_));
  EndPass(now, seconds);
}


// Releases that go to another window would leave keys held for ever.
void TViewerInput::ReleaseAllKeys() {
  HeldKeys_.clear();
  KeyTimer_.stop();
}
