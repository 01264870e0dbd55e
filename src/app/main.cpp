// o2vrax: the viewer. Loads the level named on the command line and opens its window.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_location.h"
#include "errors.h"
#include "form1.h"
#include "world.h"

namespace {

// Platforms without a screen cannot show a box, and nobody could press its OK.
bool CanShowBoxes() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ShowUsage() {
  if (!CanShowBoxes()) {
    std::printf("%s\n", kUsageText);
    return;
  }
  QMessageBox::information(nullptr, QStringLiteral("O2VRAX"), QString::fromLatin1(kUsageText), QMessageBox::Ok);
}

void ShowStartupError(const std::string& report) {
  if (!CanShowBoxes()) {
    std::fprintf(stderr, "%s\n", report.c_str());
    return;
  }
  QMessageBox::critical(nullptr, QStringLiteral("O2VRAX"), QString::fromLocal8Bit(report), QMessageBox::Ok);
}

// With no display at all and no platform asked for, Qt's usual platform cannot start. The
// offscreen one can, so the usage text and start-up errors still reach the console.
bool NoDisplayAtAll() {
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  const bool noDisplay = NoDisplayAtAll();
  if (noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform first: it takes its own options off the command line.
  QApplication app(argc, argv);

  const std::vector<std::string> args(argv + 1, argv + argc);
  // Installed and started without a level, from the menu say: the demo installed beside it.
  EnterInstalledDemoWhenNoLevel(args, QCoreApplication::applicationDirPath().toStdString());

  TWorld world;
  try {
    if (StartUp(world, args) == TStartupResult::UsageRequested) {
      ShowUsage();
      return 0;
    }
  } catch (const std::exception& e) {
    ShowStartupError(ErrorReport(e));
    return 1;
  }

  if (noDisplay) {
    // A window nobody can see would never be closed.
    std::fprintf(stderr, "o2vrax: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
    return 1;
  }

  TForm1 Form1(world);
  Form1.show();
  return app.exec();
}
