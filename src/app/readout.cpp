// The readout painted over the window: how fast passes run and where the viewer is.
#include <QPainter>

#include "form1.h"

void TForm1::SetReadoutShown(bool on) {
  ReadoutShown_ = on;
  update();
}

// PassStarts_ is a ring: Passes_ counts on without wrapping, and its remainder picks the slot, so
// once the ring is full the newest start overwrites the oldest. The start must be stored before
// the count goes up, since PassesPerSecond reads the latest one at Passes_ - 1.
void TForm1::NotePass(int64_t start) {
  PassStarts_[static_cast<size_t>(Passes_ % static_cast<int64_t>(PassStarts_.size()))] = start;
  ++Passes_;
}

// Over the latest passes; none for a second means the rate has fallen to 0.
double TForm1::PassesPerSecond() const {
  const int64_t n = std::min<int64_t>(Passes_, static_cast<int64_t>(PassStarts_.size()));
  if (n < 2) return 0;
  const auto at = [&](int64_t pass) { return PassStarts_[static_cast<size_t>(pass % static_cast<int64_t>(PassStarts_.size()))]; };
  const int64_t last = at(Passes_ - 1), first = at(Passes_ - n);
  // Two passes with the same start would divide by zero below, so they count as rate 0 too.
  if (Clock().Now() - last > 1000000000 || last <= first) return 0;
  // n starts enclose n - 1 periods: 31 starts spanning half a second give 30 * 1e9 / 5e8 = 60
  // passes per second.
  return static_cast<double>(n - 1) * 1e9 / static_cast<double>(last - first);
}

// 128 steps make a turn, so 256 steps go round twice; clockwise from the heading 0.
double HeadingDegrees(uint8_t heading) { return (heading % 128) * (360.0 / 128); }

QStringList TForm1::ReadoutLines() const {
  QString eye = QString::number(Viewer.EyeZ);
  if (Motion->Walking()) eye += QStringLiteral(" (%1 above the floor)").arg(Motion->EyeAboveFloor());
  return {QStringLiteral("passes/s %1").arg(PassesPerSecond(), 0, 'f', 1),
          QStringLiteral("frame %1 ms").arg(static_cast<double>(FrameNs_) / 1e6, 0, 'f', 2),
          QStringLiteral("X %1  Y %2").arg(Viewer.X).arg(Viewer.Y),
          QStringLiteral("eye %1").arg(eye),
          QStringLiteral("heading %1 of 256 (%2\u00b0)").arg(Viewer.Heading).arg(HeadingDegrees(Viewer.Heading), 0, 'f', 1),
          QStringLiteral("shift %1").arg(Viewer.HorizonShift),
          Motion->Walking() ? QStringLiteral("walk mode") : QStringLiteral("fly mode")};
}

void TForm1::PaintReadout(QPainter& painter) const {
  const QStringList lines = ReadoutLines();
  const QFontMetrics metrics = painter.fontMetrics();
  int width = 0;
  // The widest line sets the box's width, so the box changes size as the numbers do.
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  constexpr int kMargin = 4;
  const QRect box(kMargin, PanelBottom() + kMargin, width + 2 * kMargin,
                  static_cast<int>(lines.size()) * metrics.height() + 2 * kMargin);
  painter.fillRect(box, QColor(0, 0, 0, 160));
  painter.setPen(Qt::white);
  // drawText takes the baseline, not the top of the text, hence the ascent added to each line's
  // top.
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(box.x() + kMargin, box.y() + kMargin + i * metrics.height() + metrics.ascent(), lines[i]);
}
