/*
 * Draws the list of viewer controls as a dark box of two text columns, on a child widget or on
 * whatever painter the caller passes. The work runs in order: settle the font, measure both
 * columns with it, size and place the box, then draw the title and rows. Both loops over
 * ViewerControls() must see the same entries, since the first fixes the widths the second relies
 * on.
 */
#include "help_overlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "command_line.h"

namespace {

constexpr int kMargin = 8, kGap = 12;
constexpr int kSmallestFont = 7;  // pixels: below this the help would not be read

// The extra two are the title and the blank line under it, matching the two-line step taken after
// the title is drawn.
int LineCount() { return static_cast<int>(ViewerControls().size()) + 2; }

}  // namespace

THelpOverlay::THelpOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void THelpOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintHelpOverlay(painter, rect());
}

void PaintHelpOverlay(QPainter& painter, const QRect& area) {
  painter.save();
  // A window too low for the whole list gets it in a smaller font.
  QFont font = painter.font();
  // A font set in points reports a pixel size of -1, so its line height serves as the starting
  // size. With 20 lines of 16 pixels the box needs 16 + 320 = 336; an area 300 high shrinks the
  // font until it fits or reaches 7 pixels.
  for (int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
       pixels > kSmallestFont && kMargin * 2 + LineCount() * QFontMetrics(font).height() > area.height(); --pixels)
    font.setPixelSize(pixels - 1);
  painter.setFont(font);
  const QFontMetrics metrics = painter.fontMetrics();
  const QString title = QStringLiteral("Keys and mouse (F1 or Esc closes)");
  int keysWidth = 0, effectsWidth = metrics.horizontalAdvance(title);
  for (const TControl& c : ViewerControls()) {
    keysWidth = std::max(keysWidth, metrics.horizontalAdvance(QString::fromUtf8(c.Keys)));
    effectsWidth = std::max(effectsWidth, metrics.horizontalAdvance(QString::fromUtf8(c.Effect)));
  }
  const QSize size(kMargin * 2 + keysWidth + kGap + effectsWidth, kMargin * 2 + LineCount() * metrics.height());
  // Too tall a box is pinned to the area's top, so the title stays visible and the last rows run
  // off the bottom.
  const QRect box(area.x() + (area.width() - size.width()) / 2, area.y() + std::max(0, (area.height() - size.height()) / 2),
                  size.width(), size.height());
  painter.fillRect(box, QColor(0, 0, 0, 200));
  painter.setPen(Qt::white);
  // drawText takes the baseline, hence the ascent.
  int y = box.y() + kMargin + metrics.ascent();
  painter.drawText(box.x() + kMargin, y, title);
  y += 2 * metrics.height();
  for (const TControl& c : ViewerControls()) {
    painter.setPen(QColor(255, 214, 96));
    painter.drawText(box.x() + kMargin, y, QString::fromUtf8(c.Keys));
    painter.setPen(Qt::white);
    painter.drawText(box.x() + kMargin + keysWidth + kGap, y, QString::fromUtf8(c.Effect));
    y += metrics.height();
  }
  painter.restore();
}
