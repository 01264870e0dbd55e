#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QWidget>
#include <functional>

// One arrow half of a spin button. Its click fires when it is pressed and then repeats while
// it is held: first after RepeatDelay, then every RepeatInterval.
class TSpinHalf : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int RepeatDelay = 400;     // ms
  static constexpr int RepeatInterval = 100;  // ms

  TSpinHalf(const QImage& glyph, QWidget* parent);

  std::function<void()> OnClick;
  const QImage& Glyph() const { return Glyph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage Glyph_;
};

// Two arrow buttons stacked in one control: the up half on top, the down half below.
class TSpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit TSpinButton(QWidget* parent = nullptr);

  std::function<void()> OnUpClick;
  std::function<void()> OnDownClick;

  TSpinHalf* UpButton() const { return Up_; }
  TSpinHalf* DownButton() const { return Down_; }

  // The 9 x 6 arrow glyphs: black triangles on a transparent background.
  static QImage UpGlyph();
  static QImage DownGlyph();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TSpinHalf* Up_;
  TSpinHalf* Down_;
};
