#pragma once
#include <QRect>
#include <QWidget>

class QPainter;

// The help as a layer over the whole window, the panel included: it takes no input, so the
// window under it goes on answering the mouse and the keys.
class THelpOverlay : public QWidget {
 public:
  explicit THelpOverlay(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The keys and the mouse, painted over the window in a dark box centred in `area`, in the
// painter's font, or a smaller one where the area is too low for the list. Nothing of it
// reaches the frame buffer.
void PaintHelpOverlay(QPainter& painter, const QRect& area);
