// Walking and looking around: the mouse loops, the eye-height arrows and the keyboard.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "form1.h"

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

void TForm1::FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y) {
  Tracking = true;
  MouseX = x;
  MouseY = y;
  PressHeading = World.Heading;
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
// loop of its own; the release that ends it ends this one too.
void TForm1::RunLoop(void (TForm1::*pass)()) {
  do {
    (this->*pass)();
    RenderAndShow();
    QCoreApplication::processEvents();
  } while (Tracking);
}

void TForm1::MoveLoop() {
  World.HorizonShift = 0;
  RunLoop(&TForm1::MovePass);
}

void TForm1::LookLoop() { RunLoop(&TForm1::LookPass); }

// Speed is the pointer's height above the line at two thirds of the window; the turn is one
// heading step per full 10 pixels from the centre. The step uses the sine and cosine of the
// frame shown last, before this pass's turn.
void TForm1::MovePass() {
  MoveAlongHeading(Wrap32(int64_t{ClientHeight() * 2 / 3} - MouseY));
  const int32_t step = Wrap32(int64_t{MouseX} - ClientWidth() / 2) / 10;
  World.Heading = static_cast<uint8_t>(World.Heading + (step & 0xFF));
}

// The pointer maps absolutely: across the window, 255 heading steps around the heading of
// the press; up and down, the horizon's shift from the window's middle.
void TForm1::LookPass() {
  World.HorizonShift = Wrap32(int64_t{ClientHeight() / 2} - MouseY);
  const int32_t width = ClientWidth();
  if (width == 0) return;  // no width to map across: the heading stays for this pass
  const int32_t fromCentre = Wrap32(int64_t{width / 2} - MouseX);
  const int32_t offset = Wrap32(int64_t{fromCentre} * 255) / width;
  World.Heading = static_cast<uint8_t>(PressHeading - (offset & 0xFF));
}

void TForm1::MoveAlongHeading(int32_t distance) {
  World.PlayerX = Wrap32(int64_t{World.PlayerX} + Nearest(distance, Renderer.SinA));
  World.PlayerY = Wrap32(int64_t{World.PlayerY} + Nearest(distance, Renderer.CosA));
}

void TForm1::SpinButton1UpClick() {
  World.EyeZ = Wrap32(int64_t{World.EyeZ} + 10);
  RenderAndShow();
}

void TForm1::SpinButton1DownClick() {
  World.EyeZ = Wrap32(int64_t{World.EyeZ} - 10);
  RenderAndShow();
}

void TForm1::WalkAlongHeading(int32_t distance) {
  MoveAlongHeading(distance);
  RenderAndShow();
}

void TForm1::Turn(int step) {
  World.Heading = static_cast<uint8_t>(World.Heading + step);
  RenderAndShow();
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  event->accept();
  // A closed window sees no release, so it starts no loop.
  if (Closed_) return;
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

void TForm1::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_W:
      WalkAlongHeading(kWalkStep);
      break;
    case Qt::Key_Down:
    case Qt::Key_S:
      WalkAlongHeading(-kWalkStep);
      break;
    case Qt::Key_Left:
    case Qt::Key_A:
      Turn(-1);
      break;
    case Qt::Key_Right:
    case Qt::Key_D:
      Turn(1);
      break;
    case Qt::Key_PageUp:
      SpinButton1UpClick();
      break;
    case Qt::Key_PageDown:
      SpinButton1DownClick();
      break;
    case Qt::Key_F12:
      NoteInCaption(SaveFrame());
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}
