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

  // Where the caption goes and what of it shows: centred on the panel while it fits between
  // the right-aligned child and its mirror on the left; otherwise centred in the room left of
  // the child and cut short with an ellipsis, so that it never runs under the child.
  struct TCaptionLayout {
    QRect Rect;
    QString Text;
  };
  TCaptionLayout CaptionLayout() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AlignControls();

  QWidget* RightChild_ = nullptr;
};
