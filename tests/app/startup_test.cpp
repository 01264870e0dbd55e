// The viewer program's start-up without a screen: usage and errors go to the console and
// the program ends without waiting for anyone.
#include <QtTest>

#include "command_line.h"
#include "errors.h"
#include "version.h"
#include "startup.h"
#include "test_wad.h"

class TStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void Answers_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString usage = QString::fromLatin1(kUsageText) + '\n';
    // In an empty directory the weapon image is the first file start-up opens. On the console
    // the report takes the form "PROGRAM: FILE: message" of every tool.
    const QString missing = QStringLiteral(
        "o2vrax: GUN.BMP: I/O error 2: File not found; no level file level1.bsp either: run in a level's directory, or "
        "give that directory as the level\n");
    const QString missingSlashX = QString(missing).replace(QStringLiteral("level1.bsp"), QStringLiteral("/?x.bsp"));
    for (const QString& platform : {QStringLiteral("offscreen"), QStringLiteral("minimal")}) {
      QTest::addRow("%s usage", qPrintable(platform)) << platform << QStringList{"/?"} << 0 << usage << QString();
      QTest::addRow("%s no level", qPrintable(platform)) << platform << QStringList{} << 1 << QString() << missing;
      QTest::addRow("%s /?x is a file name", qPrintable(platform))
          << platform << QStringList{"/?x"} << 1 << QString() << missingSlashX;
      QTest::addRow("%s second argument ignored", qPrintable(platform))
          << platform << QStringList{"/?", "level2"} << 0 << usage << QString();
    }
    // GNU conventions: help and version on stdout, usage errors on stderr with exit code 2.
    const QString help = QString::fromStdString(ViewerHelpText());
    const QString tryHelp = QString::fromStdString(ViewerUsageLine()) + "\nTry 'o2vrax --help' for more information.\n";
    const QString off = QStringLiteral("offscreen");
    QTest::newRow("--help") << off << QStringList{"--help"} << 0 << help << QString();
    QTest::newRow("-h after a level") << off << QStringList{"e1", "-h"} << 0 << help << QString();
    QTest::newRow("--version") << off << QStringList{"--version"} << 0 << QStringLiteral("o2vrax " O2VRAX_VERSION "\n")
                               << QString();
    QTest::newRow("unknown option") << off << QStringList{"--frobnicate"} << 2 << QString()
                                    << "o2vrax: unrecognized option '--frobnicate'\n" + tryHelp;
    QTest::newRow("second level name") << off << QStringList{"e1", "e2"} << 2 << QString()
                                       << "o2vrax: more than one level name: 'e1' and 'e2'\n" + tryHelp;
    QTest::newRow("bad pass rate") << off << QStringList{"--pass-rate", "5000"} << 2 << QString()
                                   << "o2vrax: --pass-rate 5000: expected 0 (unpaced) or a rate of 1 to 1000 passes a "
                                      "second\n" + tryHelp;
    QTest::newRow("--dir that does not exist") << off << QStringList{"--dir", "no-such-dir"} << 1 << QString()
                                               << "o2vrax: --dir no-such-dir: no such directory, or it cannot be entered\n";
  }
  void Answers() {
    QFETCH(QString, platform);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    RunViewer(dir.path(), env, args, exitCode, out, err);
    if (QTest::currentTestFailed()) return;
    // Nothing was written: the light table is only made once a palette has been read.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
  }

  // With no display and no platform named, the answers still reach the console, and a level
  // that loads is refused a window nobody could see instead of leaving it running.
  void WithoutAnyDisplay_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("withLevel");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addRow("usage") << QStringList{"/?"} << false << 0 << QString::fromLatin1(kUsageText) + '\n' << QString();
    QTest::addRow("no level") << QStringList{} << false << 1 << QString()
                              << QStringLiteral("o2vrax: GUN.BMP: I/O error 2: File not found; no level file "
                                                "level1.bsp either: run in a level's directory, or give that "
                                                "directory as the level\n");
    QTest::addRow("level loads") << QStringList{} << true << 1 << QString()
                                 << NoDisplayMessage();
  }
  void WithoutAnyDisplay() {
    QFETCH(QStringList, args);
    QFETCH(bool, withLevel);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (withLevel) WriteOneWallLevel(dir.path(), QStringLiteral("level1.bsp"));
    RunViewer(dir.path(), NoDisplay(), args, exitCode, out, err);
  }

  // A WAD file given as the level has its map imported on the way: the window is then refused
  // only for want of a display; a map the WAD lacks is told with those it has.
  void AWadsMapIsOpenedDirectly_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString noDisplay = NoDisplayMessage();
    QTest::addRow("named map") << QStringList{"test.wad", "E1M1"} << 1 << noDisplay;
    QTest::addRow("map in small letters") << QStringList{"test.wad", "e1m1"} << 1 << noDisplay;
    QTest::addRow("the first map") << QStringList{"test.wad"} << 1 << noDisplay;
    QTest::addRow("a map it lacks") << QStringList{"test.wad", "E9M9"} << 1
                                    << QStringLiteral("o2vrax: test.wad: has no map E9M9; its maps are E1M1\n");
    QTest::addRow("a third name") << QStringList{"test.wad", "E1M1", "E1M2"} << 2
                                  << "o2vrax: more than one level name: 'test.wad' and 'E1M2'\n" +
                                         QString::fromStdString(ViewerUsageLine()) +
                                         "\nTry 'o2vrax --help' for more information.\n";
  }
  void AWadsMapIsOpenedDirectly() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const wad_test::TBytes bytes = wad_test::TestWad().Bytes();
    QFile wad(QDir(dir.path()).filePath(QStringLiteral("test.wad")));
    QVERIFY(wad.open(QIODevice::WriteOnly));
    wad.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    wad.close();
    RunViewer(dir.path(), NoDisplay(), args, exitCode, QString(), err);
  }

  // A walk to play is read whole, and a recording's file made, before any window opens.
  void WalkFilesAreCheckedAtTheStart_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    const QString noDisplay = NoDisplayMessage();
    QTest::newRow("malformed walk") << "offscreen" << QStringList{"--play", "bad.txt"}
                                    << "o2vrax: bad.txt:3: 'x' is not a 32-bit integer\n";
    QTest::newRow("missing walk") << "offscreen" << QStringList{"--play", "none.txt"}
                                  << "o2vrax: none.txt: I/O error 2: File not found\n";
    QTest::newRow("walk that is a device") << "offscreen" << QStringList{"--play", "/dev/zero"}
                                           << "o2vrax: /dev/zero: I/O error 5: File access denied: a character "
                                              "device, not a regular file\n";
    QTest::newRow("unwritable recording") << "offscreen" << QStringList{"--record", "no-such-dir/w.txt"}
                                          << "o2vrax: no-such-dir/w.txt: cannot record a walk here: I/O error 3: Path "
                                             "not found\n";
    QTest::newRow("walk of another level") << "" << QStringList{"--play", "other.txt"}
                                           << "o2vrax: warning: other.txt was recorded on e1m1.bsp, playing it on "
                                              "level1.bsp\n" + noDisplay;
  }
  void WalkFilesAreCheckedAtTheStart() {
    QFETCH(QString, platform);
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteOneWallLevel(dir.path(), QStringLiteral("level1.bsp"));
    const auto write = [&](const char* name, const QByteArray& text) {
      QFile f(dir.filePath(QString::fromLatin1(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(text);
    };
    write("bad.txt", "o2vrax-walk 1 rate=60 level=level1.bsp\n0,0,32,0,0\n0,0,x,0,0\n");
    write("other.txt", "o2vrax-walk 1 rate=60 level=e1m1.bsp\n0,0,32,0,0\n");
    QProcessEnvironment env = NoDisplay();
    if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    RunViewer(dir.path(), env, args, 1, QString(), err);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden),
             (QStringList{"bad.txt", "other.txt"}));
  }

  // --dir loads from the directory it names: from an empty directory the level of a
  // directory below loads (and is refused a window, for want of a display).
  void DirLoadsFromThere() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("level dir")));
    WriteOneWallLevel(dir.filePath(QStringLiteral("level dir")), QStringLiteral("e1.bsp"));
    if (QTest::currentTestFailed()) return;
    RunViewer(dir.path(), NoDisplay(), {"--walk", "--dir", "level dir", "e1"}, 1, QString(),
              NoDisplayMessage());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("level dir/PALTBL.DAT"))));  // the light table was made there
  }

 private:
  // A level of one wall with the files it needs, each image and the palette filled with 1s.
  static void WriteOneWallLevel(const QString& dir, const QString& level) {
    for (const QString& name : {QStringLiteral("GUN.BMP"), level, QStringLiteral("WALL00.BMP"),
                                QStringLiteral("FLOOR00.BMP"), QStringLiteral("TEXTURES.PAL")}) {
      QFile f(QDir(dir).filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      if (name == level)
        f.write("1 0 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
      else
        f.write(QByteArray(1078 + 16384, '\1'));
    }
  }

  // What the viewer says, and exits 1 with, once all is loaded but there is no display.
  static QString NoDisplayMessage() {
    return QStringLiteral("o2vrax: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
  }

  static QProcessEnvironment NoDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
    return env;
  }

  // Runs the viewer in dir and compares its exit code and console output.
  static void RunViewer(const QString& dir, QProcessEnvironment env, const QStringList& args, int exitCode,
                        const QString& out, const QString& err) {
    // Qt warns on stderr without a runtime directory of the user's own.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess viewer;
    viewer.setProcessEnvironment(env);
    viewer.setWorkingDirectory(dir);
    viewer.start(QStringLiteral(O2VRAX_VIEWER), args);
    QVERIFY(viewer.waitForFinished(30000));
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(viewer.exitCode(), exitCode);
    QCOMPARE(QString::fromLocal8Bit(viewer.readAllStandardOutput()), out);
    QCOMPARE(QString::fromLocal8Bit(viewer.readAllStandardError()), err);
  }
};

QTEST_MAIN(TStartupTest)
#include "startup_test.moc"
