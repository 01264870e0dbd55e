#pragma once
#include <QString>

// Where the window saves what the user asks it to: F12's pictures and F9's walks.
struct TSavePlaces {
  QString Pictures = QStringLiteral(".");
  QString Walks = QStringLiteral(".");
};

// The level's own directory when it may be written and is not the program's installed data;
// otherwise the user's pictures directory and data directory, each under o2vrax/. Nothing is
// made here: a directory is made when the first file goes into it.
TSavePlaces ChooseSavePlaces(const QString& levelDir, bool installedData);

// A saved file as the user should read it: its name alone when it is in the working
// directory, its whole path otherwise.
QString ShownPath(const QString& file);

// Makes the directory a file is about to go into; false when it cannot be made.
bool MakeSavePlace(const QString& dir);
