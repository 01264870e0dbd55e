/*
 * Carries the window's state between the form and a QSettings store, so that one run can take up
 * where the last left off. Restoring goes through the form's own setters, and saving reads the
 * matching getters under the same keys. The form's Automap must exist before either call, and its
 * Motion before saving.
 */
#include "window_settings.h"

#include <QSettings>

#include "form1.h"

namespace {
const QString kSize = QStringLiteral("window/size");
const QString kPosition = QStringLiteral("window/position");
const QString kFit = QStringLiteral("view/fit");  // read from older settings: fit mode on or off
const QString kScale = QStringLiteral("view/scale");
const QString kSmooth = QStringLiteral("view/smooth-fill");
const QString kMouseSpeed = QStringLiteral("input/mouse-speed");
// The order must match TScaleMode, as an index here is cast to the mode and back: "fill" is index
// 2.
const QStringList kScaleNames = {QStringLiteral("1x"), QStringLiteral("fit"), QStringLiteral("fill")};
const QString kWalk = QStringLiteral("view/walk");
const QString kMapZoom = QStringLiteral("automap/zoom");
const QString kMapThings = QStringLiteral("automap/things");
}  // namespace

void RestoreWindowSettings(TForm1& form, QSettings& settings) {
  // A missing size reads as an invalid QSize and leaves the form's own size.
  const QSize size = settings.value(kSize).toSize();
  if (size.isValid() && !size.isEmpty()) form.resize(size);
  if (settings.contains(kPosition)) form.move(settings.value(kPosition).toPoint());
  // Applied before kScale, so that a stored scale name wins over the older setting. A missing or
  // unknown name gives -1 and changes nothing.
  if (settings.value(kFit, false).toBool()) form.SetFitMode(true);
  if (const qsizetype mode = kScaleNames.indexOf(settings.value(kScale).toString()); mode >= 0)
    form.SetScaleMode(static_cast<TForm1::TScaleMode>(mode));
  form.SetSmoothFill(settings.value(kSmooth, false).toBool());
  if (settings.contains(kMouseSpeed)) form.Input.SetMouseSpeed(settings.value(kMouseSpeed).toDouble());
  if (settings.value(kWalk, false).toBool()) form.SetWalking(true);
  if (settings.contains(kMapZoom)) form.Automap->SetZoom(settings.value(kMapZoom).toInt());
  form.Automap->SetShowsThings(settings.value(kMapThings, false).toBool());
}

void SaveWindowSettings(const TForm1& form, QSettings& settings) {
  // While fullscreen, the stored windowed size and position are left as they are.
  if (!form.isFullScreen()) {
    settings.setValue(kSize, form.size());
    settings.setValue(kPosition, form.pos());
  }
  settings.remove(kFit);
  settings.setValue(kScale, kScaleNames[static_cast<int>(form.ScaleMode())]);
  settings.setValue(kSmooth, form.SmoothFill());
  settings.setValue(kMouseSpeed, form.Input.MouseSpeed());
  settings.setValue(kWalk, form.Motion->Walking());
  settings.setValue(kMapZoom, form.Automap->Zoom());
  settings.setValue(kMapThings, form.Automap->ShowsThings());
}
