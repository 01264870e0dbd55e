#pragma once
#include <QString>
#include <QWidget>

// A flat strip in the button-face colour with a raised bevel and a centred caption. A
// right-aligned child is kept at the panel's right edge inside the bevel and border, at the
// full inner height.
class TPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr);

  QString Caption;
  int BevelWidth = 1;
  int BorderWidth = 5;

  void AlignRight(QWidget* child) { RightChild_ = child; AlignControls(); }
  // Bevel plus border: the inset of the aligned child.
  int Inset() const { return BevelWidth + BorderWidth; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AlignControls();

  QWidget* RightChild_ = nullptr;
};
