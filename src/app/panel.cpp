/*
 * Paints a bevelled strip with a caption and keeps one optional child at its right edge. Attaching
 * the child and resizing the panel both place it, and painting then derives the caption's room
 * from the child's current position.
 */
#include "panel.h"

#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent has to cover the whole rectangle; the filled
  // bevel does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse input over the panel belongs to the panel: it must not reach the form and start
  // a navigation loop there.
  setAttribute(Qt::WA_NoMousePropagation);
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QBrush face = palette().button();
  qDrawShadePanel(&p, rect(), palette(), /*sunken=*/false, BevelWidth, &face);
  p.setPen(palette().color(QPalette::ButtonText));
  const TCaptionLayout caption = CaptionLayout();
  p.drawText(caption.Rect, Qt::AlignCenter, caption.Text);
}

TPanel::TCaptionLayout TPanel::CaptionLayout() const {
  const QRect inner = rect().adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
  if (RightChild_ == nullptr || RightChild_->isHidden()) return {inner, Caption};
  const QFontMetrics metrics = fontMetrics();
  // In a panel 200 wide with a child 40 wide and the default inset of 6, the child starts at 154
  // and 51 is reserved. Captions up to 98 wide stay centred; longer ones get the 143 pixels left
  // of the child.
  const int reserved = width() - RightChild_->x() + BorderWidth;
  if (metrics.horizontalAdvance(Caption) <= width() - 2 * reserved) return {inner, Caption};
  const QRect room(inner.left() + BorderWidth, inner.top(), std::max(0, RightChild_->x() - BorderWidth - inner.left() - BorderWidth),
                   inner.height());
  if (room.width() == 0) return {room, QString()};
  return {room, metrics.elidedText(Caption, Qt::ElideRight, room.width())};
}

void TPanel::resizeEvent(QResizeEvent*) { AlignControls(); }

void TPanel::AlignControls() {
  if (RightChild_ == nullptr) return;
  const int inset = Inset();
  RightChild_->setGeometry(width() - inset - RightChild_->width(), inset, RightChild_->width(),
                           height() - 2 * inset);
}
