// Where F12's pictures and F9's walks go: the level's directory when it may be written, the
// user's own places otherwise, and the caption says where each file went.
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "form_fixture.h"
#include "save_places.h"

// Two tests: the first checks which directories ChooseSavePlaces picks for a given level
// directory, the second gives a form its directories directly and follows F12 and F9 through to
// the files on disk.
class TSavePlacesTest : public TFormFixture {
  Q_OBJECT

 private slots:
  // Runs before the tests, so the expected paths and those ChooseSavePlaces returns are both
  // looked up in the same QStandardPaths mode.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void ChoosesTheLevelsDirectoryOnlyWhenItMayBeWritten_data() {
    QTest::addColumn<QString>("levelDir");
    QTest::addColumn<bool>("installedData");
    QTest::addColumn<bool>("inTheLevelsDirectory");
    // This row and the next name the same writable directory and differ only in installedData, so
    // the flag alone must turn the choice away from it.
    QTest::newRow("a directory of the user's") << QStringLiteral("mine") << false << true;
    QTest::newRow("the installed demo") << QStringLiteral("mine") << true << false;
    // Nothing creates "gone", so the path handed over does not exist.
    QTest::newRow("a directory that is not there") << QStringLiteral("gone") << false << false;
    QTest::newRow("a file, not a directory") << QStringLiteral("file") << false << false;
  }
  void ChoosesTheLevelsDirectoryOnlyWhenItMayBeWritten() {
    QFETCH(QString, levelDir);
    QFETCH(bool, installedData);
    QFETCH(bool, inTheLevelsDirectory);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mine")));
    // Opening for writing creates the empty file that the "file" row passes where a directory is
    // expected.
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const TSavePlaces places = ChooseSavePlaces(dir.filePath(levelDir), installedData);
    if (inTheLevelsDirectory) {
      QCOMPARE(places.Pictures, dir.filePath(levelDir));
      QCOMPARE(places.Walks, dir.filePath(levelDir));
    } else {
      // Pictures and walks fall back to different base locations, each with its own o2vrax
      // directory below.
      QCOMPARE(places.Pictures,
               QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("o2vrax")));
      QCOMPARE(places.Walks,
               QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("o2vrax")));
    }
  }

  // Places not there yet are made by the first file; the caption names each file by its
  // whole path, since it is not in the working directory.
  void SavesGoWhereTheyAreToldAndSaySo() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pictures = dir.filePath(QStringLiteral("pictures/o2vrax"));
    const QString walks = dir.filePath(QStringLiteral("data/o2vrax"));
    // Two separate directories, neither made beforehand, so a mix-up of the two or a missing
    // parent shows up as a failure.
    Form->SetSavePlaces({pictures, walks});
    QVERIFY(ShowAtClientSize(640, 441));
    QTest::keyClick(Form.get(), Qt::Key_F12);
    const QString picture = QDir(pictures).filePath(QStringLiteral("o2vrax-0001.png"));
    QCOMPARE(Form->windowTitle(), QStringLiteral("Orvane 2 VRAX - saved ") + picture);
    // The picture is 400 rows high although the client area has 441, so it is not a copy of the
    // whole client area.
    QCOMPARE(QImage(picture).size(), QSize(640, 400));
    // The walk's file and caption are checked only after the second press; walk numbers start at
    // 0000, picture numbers at 0001.
    QTest::keyClick(Form.get(), Qt::Key_F9);
    QTest::keyClick(Form.get(), Qt::Key_F9);
    const QString walk = QDir(walks).filePath(QStringLiteral("o2vrax-walk-0000.txt"));
    // Only the start of the caption is compared, as more text follows the path in parentheses; a
    // failure prints the whole title.
    QVERIFY2(Form->windowTitle().startsWith(QStringLiteral("Orvane 2 VRAX - saved ") + walk + QStringLiteral(" (")),
             qPrintable(Form->windowTitle()));
    QVERIFY(QFileInfo::exists(walk));
  }
};

QTEST_MAIN(TSavePlacesTest)
#include "save_places_test.moc"
