#include "window_settings.h"

#include <QSettings>

#include "form1.h"

namespace {
const QString kSize = QStringLiteral("window/size");
const QString kPosition = QStringLiteral("window/position");
const QString kFit = QStringLiteral("view/fit");
const QString kWalk = QStringLiteral("view/walk");
const QString kMapZoom = QStringLiteral("automap/zoom");
}  // namespace

void RestoreWindowSettings(TForm1& form, QSettings& settings) {
  const QSize size = settings.value(kSize).toSize();
  if (size.isValid() && !size.isEmpty()) form.resize(size);
  if (settings.contains(kPosition)) form.move(settings.value(kPosition).toPoint());
  if (settings.value(kFit, false).toBool()) form.SetFitMode(true);
  if (settings.value(kWalk, false).toBool()) form.SetWalking(true);
  if (settings.contains(kMapZoom)) form.Automap.SetZoom(settings.value(kMapZoom).toInt());
}

void SaveWindowSettings(const TForm1& form, QSettings& settings) {
  if (!form.isFullScreen()) {
    settings.setValue(kSize, form.size());
    settings.setValue(kPosition, form.pos());
  }
  settings.setValue(kFit, form.FitMode());
  settings.setValue(kWalk, form.Motion.Walking());
  settings.setValue(kMapZoom, form.Automap.Zoom());
}
