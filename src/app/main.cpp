// o2vrax: the viewer. Loads the level named on the command line and opens its window.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "view_text.h"
#include "command_line.h"
#include "demo_location.h"
#include "errors.h"
#include "form1.h"
#include "headless_scene.h"
#include "save_places.h"
#include "shown_input.h"
#include "version.h"
#include "walk_file.h"
#include "window_settings.h"
#include "startup.h"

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

// The report may quote input; what would not print as itself is shown escaped.
void ShowStartupError(const std::string& report) {
  const std::string shown = EscapedText(report, true);
  if (!CanShowBoxes()) {
    std::fprintf(stderr, "%s\n", shown.c_str());
    return;
  }
  QMessageBox::critical(nullptr, QStringLiteral("O2VRAX"), QString::fromLocal8Bit(shown), QMessageBox::Ok);
}

// The box shows the report as it stands; the console gets it as "o2vrax: FILE: message", the
// form every program of the project reports runtime errors in.
void ShowStartupError(const std::exception& e, const std::string& levelName) {
  if (!CanShowBoxes())
    ShowStartupError("o2vrax: " + FailingFile(e, levelName) + ": " + FailureMessage(e));
  else
    ShowStartupError(ErrorReport(e));
}

// With no display at all and no platform asked for, Qt's usual platform cannot start. The
// offscreen one can, so the usage text and start-up errors still reach the console.
bool NoDisplayAtAll() {
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "o2vrax: %s\n%s\nTry 'o2vrax --help' for more information.\n", message.c_str(),
               ViewerUsageLine().c_str());
  return 2;
}

// The directory the level was opened from, as seen from the working directory.
QString LevelDirectory(const std::vector<std::string>& levelArgs) {
  if (const auto dir = LevelDirectoryArgument(levelArgs)) return QString::fromLocal8Bit(*dir);
  return QFileInfo(QString::fromLocal8Bit(StartupLevelFile(levelArgs))).path();
}

void ApplyOptions(TForm1& form, const TViewerOptions& options) {
  form.Input.SetPassRate(options.PassRate);
  if (options.Fit) form.SetFitMode(true);
  if (options.Fill) form.SetScaleMode(TForm1::TScaleMode::Fill);
  if (options.Smooth) form.SetSmoothFill(true);
  if (options.MouseSpeed) form.Input.SetMouseSpeed(*options.MouseSpeed);
  if (options.Walk) form.SetWalking(true);
  if (options.MapThings) form.Automap->SetShowsThings(true);
}

}  // namespace

int main(int argc, char** argv) {
  const bool noDisplay = NoDisplayAtAll();
  if (noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform first: it takes its own options off the command line.
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("o2vrax"));
  QCoreApplication::setApplicationName(QStringLiteral("o2vrax"));

  TViewerOptions options;
  try {
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ECommandLine& e) {
    return UsageError(e.Message);
  }
  if (options.Help) {
    std::fputs(ViewerHelpText().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("o2vrax %s\n", O2VRAX_VERSION);
    return 0;
  }
  if (options.UsageBox) {
    ShowUsage();
    return 0;
  }
  // Walk files are named as the shell sees them, before --dir moves elsewhere.
  for (std::optional<std::string>* file : {&options.RecordFile, &options.PlayFile})
    if (*file && options.Dir)
      **file = QFileInfo(QString::fromLocal8Bit(**file)).absoluteFilePath().toLocal8Bit().toStdString();
  if (options.Dir && !QDir::setCurrent(QString::fromLocal8Bit(*options.Dir))) {
    std::fprintf(stderr, "o2vrax: --dir %s: no such directory, or it cannot be entered\n", options.Dir->c_str());
    return 1;
  }

  // Installed and started without a level, from the menu say: the demo installed beside it.
  bool installedDemo = false;
  if (!options.Dir) {
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    if (const auto demo = DemoDirectoryToOpen(options.LevelArgs, programDir)) {
      options.LevelArgs = {demo->string()};
      installedDemo = true;
    }
  }

  std::shared_ptr<const TScene> scene;
  std::optional<TWadMaps> wadMaps;  // the WAD's other maps, for Ctrl+Page Down and Up
  // A WAD's map (its first without a second name) is imported on the way.
  const bool wad = !options.LevelArgs.empty() && IsWadFile(options.LevelArgs.front());
  try {
    if (wad) {
      std::string map = options.LevelArgs.size() > 1 ? options.LevelArgs[1] : "";
      TWadOpenOptions how;
      how.Iwad = options.Iwad.value_or("");
      how.OpenDoors = options.OpenDoors;
      // Without a map's name the user picks one; cancelling the list opens nothing.
      if (map.empty() && !noDisplay) {
        wadMaps.emplace(options.LevelArgs.front(), "", how);
        const std::optional<std::string> picked = PickMap(wadMaps->Names());
        if (!picked) return 0;
        map = *picked;
        wadMaps->Select(map);
      }
      scene = THeadlessScene::Open(options.LevelArgs.front(), map, how)->SharedScene();
      if (!wadMaps) wadMaps.emplace(options.LevelArgs.front(), map, how);
    } else {
      TStartup startup = StartUp(options.LevelArgs);
      if (startup.UsageRequested) {
        ShowUsage();
        return 0;
      }
      scene = std::move(startup.Scene);
    }
  } catch (const std::exception& e) {
    if (wad)
      ShowStartupError(std::string("o2vrax: ") + e.what());
    else
      ShowStartupError(e, StartupLevelFile(options.LevelArgs));
    return 1;
  }

  // A walk that cannot be played, or a recording that could not be kept, stops here, before
  // anything is shown.
  std::optional<TWalk> walk;
  std::unique_ptr<TWalkRecorder> recorder;
  try {
    if (options.PlayFile) {
      walk = ReadWalk(*options.PlayFile);
      const std::string warning = WalkLevelWarning(*options.PlayFile, *walk, scene->LevelName);
      if (!warning.empty()) std::fprintf(stderr, "o2vrax: %s\n", warning.c_str());
    }
    if (options.RecordFile && !noDisplay)
      recorder = std::make_unique<TWalkRecorder>(*options.RecordFile, WalkLevelName(scene->LevelName), options.PassRate);
  } catch (const EWalkError& e) {
    ShowStartupError(std::string("o2vrax: ") + e.what());
    return 1;
  }

  if (noDisplay) {
    // A window nobody can see would never be closed.
    std::fprintf(stderr, "o2vrax: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
    return 1;
  }

  TForm1 Form1(scene, options.View.value_or(scene->Level.Start));
  Form1.SetStartView(scene->Level.Start);
  if (wadMaps) {
    Form1.SetLevelTitle(QString::fromStdString(wadMaps->CurrentName()));
    Form1.SetWadMaps(std::move(wadMaps));
  }
  Form1.SetSavePlaces(ChooseSavePlaces(LevelDirectory(options.LevelArgs), installedDemo));
  QSettings settings;
  if (options.Reset)
    settings.clear();
  else
    RestoreWindowSettings(Form1, settings);
  ApplyOptions(Form1, options);
  if (recorder) Form1.Walks.StartRecording(std::move(recorder));
  if (walk) Form1.Walks.StartPlayback(std::move(*walk), QFileInfo(QString::fromStdString(*options.PlayFile)).fileName());
  if (options.Fullscreen)
    Form1.showFullScreen();
  else
    Form1.show();
  int code = app.exec();
  SaveWindowSettings(Form1, settings);
  if (Form1.Walks.Recording()) {
    bool saved = false;
    const QString recorded = Form1.Walks.StopRecording(&saved);
    if (!saved) {
      std::fprintf(stderr, "o2vrax: %s\n", recorded.toLocal8Bit().constData());
      code = 1;
    }
  }
  if (options.PrintView) std::printf("%s\n", FormatView(Form1.CurrentView()).c_str());
  return code;
}
