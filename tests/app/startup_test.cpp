// The viewer program's start-up without a screen: usage and errors go to the console and
// the program ends without waiting for anyone.
#include <QtTest>

#include "errors.h"
#include "world.h"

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
    // In an empty directory the weapon image is the first file start-up opens.
    const QString missing = QString::fromStdString(ErrorReport(EInOutError(2, "GUN.BMP"))) + '\n';
    for (const QString& platform : {QStringLiteral("offscreen"), QStringLiteral("minimal")}) {
      QTest::addRow("%s usage", qPrintable(platform)) << platform << QStringList{"/?"} << 0 << usage << QString();
      QTest::addRow("%s no level", qPrintable(platform)) << platform << QStringList{} << 1 << QString() << missing;
      QTest::addRow("%s /?x is a file name", qPrintable(platform))
          << platform << QStringList{"/?x"} << 1 << QString() << missing;
      QTest::addRow("%s second argument ignored", qPrintable(platform))
          << platform << QStringList{"/?", "level2"} << 0 << usage << QString();
    }
  }
  void Answers() {
    QFETCH(QString, platform);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // Qt warns on stderr without a runtime directory of the user's own.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    viewer.setProcessEnvironment(env);
    viewer.setWorkingDirectory(dir.path());
    viewer.start(QStringLiteral(O2VRAX_VIEWER), args);
    QVERIFY(viewer.waitForFinished(30000));
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(viewer.exitCode(), exitCode);
    QCOMPARE(QString::fromLocal8Bit(viewer.readAllStandardOutput()), out);
    QCOMPARE(QString::fromLocal8Bit(viewer.readAllStandardError()), err);
    // Nothing was written: the light table is only made once a palette has been read.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
  }
};

QTEST_MAIN(TStartupTest)
#include "startup_test.moc"
