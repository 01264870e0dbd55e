#include "spin_button.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {

constexpr int kGlyphWidth = 9;
constexpr int kGlyphHeight = 6;

// Black columns of the up arrow, row by row from the top (first > last: none).
struct TGlyphRow {
  int First, Last;
};
constexpr TGlyphRow kUpArrow[kGlyphHeight] = {{1, 0}, {4, 4}, {3, 5}, {2, 6}, {1, 7}, {1, 0}};

QImage ArrowGlyph(bool pointsDown) {
  QImage glyph(kGlyphWidth, kGlyphHeight, QImage::Format_ARGB32);
  glyph.fill(Qt::transparent);
  for (int row = 0; row < kGlyphHeight; ++row) {
    const TGlyphRow& r = kUpArrow[pointsDown ? kGlyphHeight - 1 - row : row];
    for (int col = r.First; col <= r.Last; ++col) glyph.setPixel(col, row, qRgb(0, 0, 0));
  }
  return glyph;
}

}  // namespace

TSpinHalf::TSpinHalf(const QImage& glyph, QWidget* parent) : QAbstractButton(parent), Glyph_(glyph) {
  // The keyboard stays with the window, so a click on an arrow does not steal it.
  setFocusPolicy(Qt::NoFocus);
  setAutoRepeat(true);
  setAutoRepeatDelay(RepeatDelay);
  setAutoRepeatInterval(RepeatInterval);
  // The button emits pressed on the press and on every repeat while it is held down, and
  // not on the release: exactly when a click must fire.
  connect(this, &QAbstractButton::pressed, this, [this] {
    if (OnClick) OnClick();
  });
}

void TSpinHalf::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QBrush face = palette().button();
  qDrawWinButton(&p, rect(), palette(), isDown(), &face);
  const int shift = isDown() ? 1 : 0;
  p.drawImage((width() - Glyph_.width()) / 2 + shift, (height() - Glyph_.height()) / 2 + shift, Glyph_);
}

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent), Up_(new TSpinHalf(UpGlyph(), this)), Down_(new TSpinHalf(DownGlyph(), this)) {
  setAttribute(Qt::WA_NoMousePropagation);
  Up_->OnClick = [this] {
    if (OnUpClick) OnUpClick();
  };
  Down_->OnClick = [this] {
    if (OnDownClick) OnDownClick();
  };
}

QImage TSpinButton::UpGlyph() { return ArrowGlyph(false); }
QImage TSpinButton::DownGlyph() { return ArrowGlyph(true); }

void TSpinButton::resizeEvent(QResizeEvent*) {
  const int upHeight = height() / 2;
  Up_->setGeometry(0, 0, width(), upHeight);
  Down_->setGeometry(0, upHeight, width(), height() - upHeight);
}
