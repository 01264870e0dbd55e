// The window's own handlers of the mouse, the keys and the eye-height arrows: presses and
// moves go to the input, walking keys too, and the keys that do one thing when pressed are
// answered here.
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>

#include "form1.h"

void TForm1::FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y) { Input.MouseDown(button, x, y); }

void TForm1::FormMouseUp() { Input.MouseUp(); }

void TForm1::FormMouseMove(int32_t x, int32_t y) { Input.MouseMove(x, y); }

// In walk mode the arrows set the eye's height above the floor.
void TForm1::SpinButton1UpClick() { RaiseEye(10); }

void TForm1::SpinButton1DownClick() { RaiseEye(-10); }

void TForm1::RaiseEye(int32_t dz) {
  TMotionRequest raise;
  raise.RaiseEye = dz;
  Viewer = Motion->Step(Viewer, raise);
  RenderAndShow();
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  event->accept();
  // A closed window sees no release, so it starts no loop.
  if (Closed_) return;
  Walks.StopPlayback(QStringLiteral("taken over"));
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
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
      StepWadMapNoted(key == Qt::Key_PageDown ? 1 : -1);
      return true;
    }
    if (key == Qt::Key_O) {
      ChooseAndOpenLevel();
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
      NoteInCaption(Walks.ToggleRecording());
      return true;
    case Qt::Key_F:
      CycleScaleMode();
      NoteInCaption(ScaleMode_ == TScaleMode::Fit    ? QStringLiteral("picture fitted")
                    : ScaleMode_ == TScaleMode::Fill ? QStringLiteral("picture filling the window")
                                                     : QStringLiteral("picture at 1x"));
      return true;
    case Qt::Key_G:
      SetWalking(!Motion->Walking());
      NoteInCaption(Motion->Walking() ? QStringLiteral("walk mode") : QStringLiteral("fly mode"));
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
        Input.Tracking = false;
      return true;
    default:
      return false;
  }
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  Input.SetRunning(key == Qt::Key_Shift || (event->modifiers() & Qt::ShiftModifier));
  if (AutomapKey(key, event->modifiers()) || Walks.PlaybackKey(key)) {
    event->accept();
    return;
  }
  TKeyAction action;
  const bool moves = !(event->modifiers() & Qt::ControlModifier) && TViewerInput::KeyAction(key, event->modifiers(), action);
  if (moves) {
    Walks.StopPlayback(QStringLiteral("taken over"));
    // The platform's repeats of a held key add nothing: the timer moves it on.
    if (!event->isAutoRepeat()) Input.PressKey(key, action, event->timestamp());
  } else if (!CommandKey(key, event->modifiers())) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift)
    Input.SetRunning(false);
  else if (!event->isAutoRepeat())
    Input.ReleaseKey(event->key(), event->timestamp());
  event->accept();
}

// Releases that go to another window would leave keys held for ever.
void TForm1::focusOutEvent(QFocusEvent* event) {
  Input.ReleaseAllKeys();
  QWidget::focusOutEvent(event);
}

// A walk playing stops; walk mode stays on, the eye taking the start's height above the floor.
void TForm1::ReturnToStart() {
  Walks.StopPlayback(QStringLiteral("taken over"));
  Viewer = StartView_;
  if (Motion->Walking()) Viewer = Motion->SetWalking(Viewer, true);
  RenderAndShow();
}

// A map that cannot be imported leaves the level shown as it was and says why in the caption.
void TForm1::StepWadMapNoted(int step) {
  try {
    if (!StepWadMap(step) && WadMaps_) NoteInCaption(step > 0 ? QStringLiteral("no next map") : QStringLiteral("no previous map"));
  } catch (const std::exception& e) {
    NoteInCaption(QString::fromLocal8Bit(e.what()));
  }
}

void TForm1::ChooseAndOpenLevel() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open a WAD or a level"), QString(),
                                                    QStringLiteral("WAD files and levels (*.wad *.WAD *.bsp);;All files (*)"));
  if (path.isEmpty()) return;
  try {
    OpenLevel(path.toLocal8Bit().toStdString());
  } catch (const std::exception& e) {
    NoteInCaption(QString::fromLocal8Bit(e.what()));
  }
}

// A WAD opens at its first map, and Ctrl+Page Down goes on through it; a level file or
// directory has no maps beside it.
void TForm1::OpenLevel(const std::string& path) {
  if (IsWadFile(path)) {
    TWadMaps maps(path, "", {});
    std::shared_ptr<const TScene> first = maps.OpenStep(0);
    const QString title = QString::fromStdString(maps.CurrentName());
    WadMaps_ = std::move(maps);
    ShowScene(std::move(first), title);
    return;
  }
  std::shared_ptr<const TScene> scene = THeadlessScene::Open(path)->SharedScene();
  WadMaps_.reset();
  ShowScene(std::move(scene), QString());
}
