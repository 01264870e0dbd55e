#include "panel.h"

#include <QPainter>
#include <qdrawutil.h>

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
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
  p.drawText(rect().adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth), Qt::AlignCenter, Caption);
}

void TPanel::resizeEvent(QResizeEvent*) { AlignControls(); }

void TPanel::AlignControls() {
  if (RightChild_ == nullptr) return;
  const int inset = Inset();
  RightChild_->setGeometry(width() - inset - RightChild_->width(), inset, RightChild_->width(),
                           height() - 2 * inset);
}
