// The automap's keys and wheel in the window.
#include <QWheelEvent>

#include "form1.h"

// The map takes the whole client area under the panel. With the panel hidden, PanelBottom() is 0
// and the map covers the window.
QRect TForm1::AutomapArea() const {
  const int top = PanelBottom();
  return QRect(0, top, ClientWidth(), ClientHeight() - top);
}

bool TForm1::AutomapKey(int key, Qt::KeyboardModifiers modifiers) {
  // Ctrl and Alt combinations are refused before anything else, so a chord such as Alt+Left still
  // reaches whoever handles it next.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (key == Qt::Key_Tab) {
    Automap->SetShown(!Automap->Shown());
    update();
    return true;
  }
  if (!Automap->Shown()) return false;
  // Panning goes by a fraction of the map's size, so the view must have the present window's size
  // before a key acts on it.
  Automap->Fit(AutomapArea().size());
  switch (key) {
    case Qt::Key_F:
      Automap->SetFollowing(!Automap->Following());
      NoteInCaption(Automap->Following() ? QStringLiteral("map follows") : QStringLiteral("map stays"));
      break;
    case Qt::Key_M:
      Automap->SetShowsUnseen(!Automap->ShowsUnseen());
      NoteInCaption(Automap->ShowsUnseen() ? QStringLiteral("map shows every wall") : QStringLiteral("map shows walls seen"));
      break;
    case Qt::Key_T:
      Automap->SetShowsThings(!Automap->ShowsThings());
      NoteInCaption(Automap->ShowsThings() ? QStringLiteral("map marks things") : QStringLiteral("map without things"));
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      Automap->ZoomSteps(1);
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      Automap->ZoomSteps(-1);
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // While the map follows, the arrows walk as always.
      if (Automap->Following()) return false;
      Automap->PanStep(key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0,
                      key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0);
      break;
    default:
      return false;
  }
  // Reached only by keys that changed the map; the others have returned false above, leaving the
  // key to the caller.
  update();
  return true;
}

void TForm1::wheelEvent(QWheelEvent* event) {
  if (!Automap->Shown()) {
    // With no map to zoom, the base class ignores the event, which lets it pass on to a parent.
    QWidget::wheelEvent(event);
    return;
  }
  Automap->Wheel(event->angleDelta().y());
  update();
  event->accept();
}

// Qt tries to move the focus before it delivers Tab as a key press. Refusing here lets Tab arrive
// as an ordinary key.
bool TForm1::focusNextPrevChild(bool) { return false; }
