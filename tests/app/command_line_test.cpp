// The viewer's command line read into options: every option, its values, and the mistakes
// that end the program with a usage error.
#include <QtTest>

#include "view_text.h"
#include "command_line.h"

// The args column of the table below has this type. The declaration makes it known to Qt's
// meta-type system and has to stay at global scope, outside the namespace.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The options as one line of text, to compare a whole result at once.
QString Describe(const TViewerOptions& o) {
  // The parts come in this fixed order, not in that of the command line, so the expected texts in
  // Parse_data follow it: {"e1", "--walk"} and {"--walk", "e1"} both read "level=e1 walk". An
  // option left at its default adds nothing, and an empty text means that none was set.
  QStringList parts;
  if (o.Help) parts << "help";
  if (o.Version) parts << "version";
  if (o.UsageBox) parts << "usage-box";
  for (const std::string& level : o.LevelArgs) parts << "level=" + QString::fromStdString(level);
  // Presence decides here, not the value: a directory given as an empty string would still show as
  // "dir=".
  if (o.Dir) parts << "dir=" + QString::fromStdString(*o.Dir);
  // The rate has no unset state, so asking for the default rate looks the same as not asking. The
  // rates in the table must therefore differ from kDefaultPassRate.
  if (o.PassRate != kDefaultPassRate) parts << "rate=" + QString::number(o.PassRate);
  if (o.Fit) parts << "fit";
  if (o.Fill) parts << "fill";
  if (o.Smooth) parts << "smooth";
  if (o.MouseSpeed) parts << "mouse-speed=" + QString::number(*o.MouseSpeed);
  if (o.Fullscreen) parts << "fullscreen";
  if (o.Walk) parts << "walk";
  if (o.Reset) parts << "reset";
  if (o.PrintView) parts << "print-view";
  if (o.View) parts << "view=" + QString::fromStdString(FormatView(*o.View));
  if (o.OpenDoors) parts << "open-doors";
  if (o.Iwad) parts << "iwad=" + QString::fromStdString(*o.Iwad);
  if (o.MapThings) parts << "map-things";
  return parts.join(' ');
}

}  // namespace

class TCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // A WAD file to name: only its first bytes are read while the options are.
  void initTestCase() {
    // Working in a fresh directory lets the rows name game.wad without a path, and makes sure that
    // e1 names no file there.
    QVERIFY(dir_.isValid());
    QVERIFY(QDir::setCurrent(dir_.path()));
    QFile wad(QStringLiteral("game.wad"));
    QVERIFY(wad.open(QIODevice::WriteOnly));
    // The explicit length keeps all 12 bytes; without it the array would end at the first zero,
    // after "PWAD". The file is closed, and so flushed, on return, before the first row is parsed.
    wad.write(QByteArray("PWAD\0\0\0\0\x0c\0\0\0", 12));
  }

  void Parse_data() {
    QTest::addColumn<std::vector<std::string>>("args");
    QTest::addColumn<QString>("options");  // empty when an error is expected
    QTest::addColumn<QString>("error");
    using V = std::vector<std::string>;
    // Both texts empty means success with every option at its default, since Parse takes an empty
    // error as "must not throw".
    QTest::newRow("nothing") << V{} << "" << "";
    QTest::newRow("level") << V{"e1"} << "level=e1" << "";
    QTest::newRow("--help") << V{"--help"} << "help" << "";
    QTest::newRow("-h") << V{"-h"} << "help" << "";
    QTest::newRow("--fill --smooth") << V{"--fill", "--smooth"} << "fill smooth" << "";
    QTest::newRow("--mouse-speed") << V{"--mouse-speed", "0.5"} << "mouse-speed=0.5" << "";
    QTest::newRow("--mouse-speed=10") << V{"--mouse-speed=10"} << "mouse-speed=10" << "";
    // 0 and 11 lie just outside the range. 1e1 would be 10, which is in range, but exponents are
    // refused. The empty value still leaves its space in the message: "--mouse-speed : expected".
    for (const char* bad : {"0", "11", "-1", "1e1", "fast", ""})
      QTest::addRow("--mouse-speed %s", bad) << V{"--mouse-speed", bad} << ""
                                             << QStringLiteral("--mouse-speed %1: expected a number from 0.1 to 10 (1: the usual speed)").arg(bad);
    QTest::newRow("--version") << V{"--version"} << "version" << "";
    // As the first argument /? ends the reading, so neither the level nor the unknown --bogus
    // after it shows up or raises an error.
    QTest::newRow("/? first") << V{"/?", "e1", "--bogus"} << "usage-box" << "";
    QTest::newRow("/? after a level is a second level") << V{"e1", "/?"} << "" << "more than one level name: 'e1' and '/?'";
    QTest::newRow("/?x is a level") << V{"/?x"} << "level=/?x" << "";
    QTest::newRow("every flag") << V{"--fit", "--fullscreen", "--walk", "--reset", "--print-view", "e1"}
                                << "level=e1 fit fullscreen walk reset print-view" << "";
    QTest::newRow("options after the level") << V{"e1", "--walk"} << "level=e1 walk" << "";
    QTest::newRow("--map-things") << V{"--map-things", "e1"} << "level=e1 map-things" << "";
    QTest::newRow("--map-things=1") << V{"--map-things=1"} << "" << "option '--map-things' takes no value";
    QTest::newRow("--dir") << V{"--dir", "/tmp/x y", "e1"} << "level=e1 dir=/tmp/x y" << "";
    QTest::newRow("--dir=") << V{"--dir=maps"} << "dir=maps" << "";
    QTest::newRow("--pass-rate") << V{"--pass-rate", "144"} << "rate=144" << "";
    QTest::newRow("--pass-rate=1") << V{"--pass-rate=1"} << "rate=1" << "";
    QTest::newRow("--pass-rate 0") << V{"--pass-rate", "0"} << "rate=0" << "";
    QTest::newRow("--pass-rate 1000") << V{"--pass-rate", "1000"} << "rate=1000" << "";
    QTest::newRow("--view") << V{"--view", "300,64,48,6,-20"} << "view=300,64,48,6,-20" << "";
    // Both ends of the 32-bit range must pass; the last row of the table goes one beyond the upper
    // end.
    QTest::newRow("--view 32-bit ends") << V{"--view=-2147483648,2147483647,0,255,0"}
                                        << "view=-2147483648,2147483647,0,255,0" << "";
    QTest::newRow("-- ends the options") << V{"--", "--walk"} << "level=--walk" << "";
    QTest::newRow("a lone - is a level") << V{"-"} << "level=-" << "";
    // A second name is accepted only because the first is a WAD file; e1 followed by E1M2 is
    // refused below.
    QTest::newRow("a WAD and its map") << V{"game.wad", "E1M2"} << "level=game.wad level=E1M2" << "";
    QTest::newRow("--open-doors --iwad with a WAD") << V{"--open-doors", "game.wad", "e1m2", "--iwad", "main.wad"}
                                                    << "level=game.wad level=e1m2 open-doors iwad=main.wad" << "";
    QTest::newRow("--iwad=") << V{"game.wad", "--iwad=main.wad"} << "level=game.wad iwad=main.wad" << "";
    QTest::newRow("--open-doors on a level") << V{"--open-doors", "e1"} << "" << "--open-doors needs a WAD file to open";
    QTest::newRow("--iwad with no level") << V{"--iwad", "main.wad"} << "" << "--iwad needs a WAD file to open";
    QTest::newRow("--iwad without its value") << V{"game.wad", "--iwad"} << "" << "option '--iwad' needs a value";
    QTest::newRow("--open-doors with a value") << V{"game.wad", "--open-doors=1"} << "" << "option '--open-doors' takes no value";
    QTest::newRow("a map after a level") << V{"e1", "E1M2"} << "" << "more than one level name: 'e1' and 'E1M2'";
    const QString rate = "expected 0 (unpaced) or a rate of 1 to 1000 passes a second";
    // The text stops before the count, so each row appends the number of parts it gave.
    const QString five = "expected five numbers X,Y,Z,HEADING,SHIFT, got ";
    QTest::newRow("second level") << V{"e1", "e2"} << "" << "more than one level name: 'e1' and 'e2'";
    QTest::newRow("unknown long option") << V{"--frobnicate"} << "" << "unrecognized option '--frobnicate'";
    QTest::newRow("unknown short option") << V{"-x"} << "" << "unrecognized option '-x'";
    QTest::newRow("flag with a value") << V{"--walk=yes"} << "" << "option '--walk' takes no value";
    QTest::newRow("missing value") << V{"--dir"} << "" << "option '--dir' needs a value";
    QTest::newRow("rate too high") << V{"--pass-rate", "1001"} << "" << "--pass-rate 1001: " + rate;
    // The -1 after the option is read as its value, not as an unknown option, so the complaint is
    // about the rate.
    QTest::newRow("rate negative") << V{"--pass-rate", "-1"} << "" << "--pass-rate -1: " + rate;
    QTest::newRow("rate not a number") << V{"--pass-rate", "60hz"} << "" << "--pass-rate 60hz: " + rate;
    QTest::newRow("view of four") << V{"--view", "1,2,3,4"} << "" << "--view 1,2,3,4: " + five + "4";
    QTest::newRow("view of six") << V{"--view", "1,2,3,4,5,6"} << "" << "--view 1,2,3,4,5,6: " + five + "6";
    // An empty part still counts as one of the five, so the message names '' instead of a wrong
    // count.
    QTest::newRow("view empty part") << V{"--view", "1,,3,4,5"} << "" << "--view 1,,3,4,5: '' is not a 32-bit integer";
    QTest::newRow("view beyond 32 bits") << V{"--view", "2147483648,0,0,0,0"} << ""
                                         << "--view 2147483648,0,0,0,0: '2147483648' is not a 32-bit integer";
  }
  void Parse() {
    QFETCH(std::vector<std::string>, args);
    QFETCH(QString, options);
    QFETCH(QString, error);
    try {
      // A row expecting an error fails on the next line if the parser returns normally, and the
      // failure shows the message that was missed.
      const TViewerOptions parsed = ParseCommandLine(args);
      QVERIFY2(error.isEmpty(), qPrintable("no error, expected: " + error));
      QCOMPARE(Describe(parsed), options);
    } catch (const ECommandLine& e) {
      // A row expecting success fails here if the parser throws, because its error text is empty.
      QCOMPARE(QString::fromStdString(e.Message), error);
    }
  }

  // --help and the man page list every key and mouse control of the window.
  void HelpAndManPageListEveryControl() {
    const QString help = QString::fromStdString(ViewerHelpText());
    // The path is joined from string literals at compile time. The current directory is the
    // temporary one by now, so a relative source path would not be found.
    QFile page(QStringLiteral(O2VRAX_SOURCE_DIR "/data/share/man/o2vrax.6.in"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The page's words without roff's escapes and quotes.
    const QString man = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(QLatin1Char('"'));
    // The key names below are split by the same expression, so both sides break into words alike.
    // A plus sign does not separate: "Ctrl+C" would stay one word.
    const QStringList manWords = man.split(QRegularExpression(QStringLiteral("[\\s/,]+")), Qt::SkipEmptyParts);
    for (const TControl& c : ViewerControls()) {
      QVERIFY2(help.contains(QString::fromUtf8(c.Keys)), c.Keys);
      QVERIFY2(help.contains(QString::fromUtf8(c.Effect)), c.Effect);
      // A single punctuation sign passes without being looked up, except "?". Every other key must
      // stand on the page as a whole word, in either case.
      for (const QString& key : QString::fromUtf8(c.Keys).split(QRegularExpression(QStringLiteral("[\\s/,]+")), Qt::SkipEmptyParts))
        QVERIFY2(key.size() == 1 && !key[0].isLetterOrNumber() && key != QStringLiteral("?") ? true
                     : manWords.contains(key, Qt::CaseInsensitive),
                 qPrintable(key + QStringLiteral(" of ") + QString::fromUtf8(c.Keys)));
    }
  }

 private:
  // A member, so that the directory outlives all test functions; it is removed together with
  // game.wad when the test object goes.
  QTemporaryDir dir_;
};

QTEST_MAIN(TCommandLineTest)
#include "command_line_test.moc"
