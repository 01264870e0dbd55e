/*
 * Chooses the directories for saved pictures and walks, and words a file's path for display. The
 * level's directory serves both when allowed; otherwise each kind gets its own place.
 */
#include "save_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace {

bool Writable(const QString& dir) {
  const QFileInfo info(dir);
  // Creating a file in a directory takes search permission as well as write permission.
  return info.isDir() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

QString UserPlace(QStandardPaths::StandardLocation location) {
  const QString base = QStandardPaths::writableLocation(location);
  // Qt returns an empty path when it can determine no such location; the home directory then
  // stands in.
  return QDir(base.isEmpty() ? QDir::homePath() : base).filePath(QStringLiteral("o2vrax"));
}

}  // namespace

TSavePlaces ChooseSavePlaces(const QString& levelDir, bool installedData) {
  if (!installedData && Writable(levelDir)) return {levelDir, levelDir};
  return {UserPlace(QStandardPaths::PicturesLocation), UserPlace(QStandardPaths::GenericDataLocation)};
}

QString ShownPath(const QString& file) {
  const QFileInfo info(file);
  if (info.absoluteDir() == QDir::current()) return info.fileName();
  return info.absoluteFilePath();
}

// The working directory is there, or was: a write into it that fails says so itself.
bool MakeSavePlace(const QString& dir) { return dir == QStringLiteral(".") || QDir().mkpath(dir); }
