// Recording walks with F9 and playing them back in the window.
#include <QDir>
#include <QtTest>

#include "fake_pass_clock.h"
#include "form_fixture.h"

// Drives a real window through recording and playback of walks, with every file kept in a
// temporary directory that is made current for the whole run. The recording test waits in real
// time for passes to reach the disk, then reads the saved walk back and compares it pass by pass.
// The playback tests put in a clock moved by hand and call PlaybackTick themselves, so a pass
// changes at an exact nanosecond and not when a timer happens to fire.
class TWalksTest : public TFormFixture {
  Q_OBJECT

 private:
  TFakePassClock Clock;
  QTemporaryDir Dir;
  QString OldDir;

  // At 10 passes a second each pass lasts 100000000 ns. The last pass differs from the first in
  // every field, so a field that playback fails to carry over shows up.
  static TWalk ThreePasses() { return {"test world", 10, {{0, -128, 48, 0, 0}, {0, -100, 48, 4, 0}, {10, -90, 40, 8, 5}}}; }

 private slots:
  void initTestCase() {
    QVERIFY(Dir.isValid());
    OldDir = QDir::currentPath();
    // Walk files are named without a directory, so they land in the current one.
    QVERIFY(QDir::setCurrent(Dir.path()));
  }
  void cleanupTestCase() { QDir::setCurrent(OldDir); }

  void F9RecordsEveryPassIntoTheNextFreeFile() {
    // An empty file holds number 0000, so the recording has to go on to 0001.
    QFile taken(QStringLiteral("o2vrax-walk-0000.txt"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    QVERIFY(ShowAtClientSize(640, 441));
    QTest::keyClick(Form.get(), Qt::Key_F9);
    QVERIFY(Form->Walks.Recording());
    QVERIFY(Form->windowTitle().contains(QStringLiteral("recording o2vrax-walk-0001.txt")));
    QTest::keyClick(Form.get(), Qt::Key_W);
    QTest::keyClick(Form.get(), Qt::Key_PageUp);
    // A second later the passes are on disk, beside the file that is to be.
    QVERIFY(QTest::qWaitFor([] {
      const QStringList temps = QDir().entryList({QStringLiteral("o2vrax-walk-0001.txt.*")}, QDir::Files | QDir::Hidden);
      try {
        return temps.size() == 1 && ReadWalk(temps[0].toStdString()).Passes.size() == 3;
      } catch (const EWalkError&) {
        return false;  // the header alone, before the first flush
      }
    }, 3000));
    QTest::keyClick(Form.get(), Qt::Key_F9);
    QVERIFY(!Form->Walks.Recording());
    QVERIFY(Form->windowTitle().contains(QStringLiteral("saved o2vrax-walk-0001.txt (3 passes)")));
    const TWalk walk = ReadWalk("o2vrax-walk-0001.txt");
    QCOMPARE(walk.LevelName, std::string("test world"));
    QCOMPARE(walk.Rate, 60);
    // The view at the start is the first pass; W then adds 16 to Y (-128 to -112) and Page Up adds
    // 10 to the eye (48 to 58).
    QVERIFY(walk.Passes == (std::vector<TViewer>{{0, -128, 48, 0, 0}, {0, -112, 48, 0, 0}, {0, -112, 58, 0, 0}}));
    QCOMPARE(QDir().entryList({QStringLiteral(".o2vrax-walk-*")}, QDir::Files | QDir::Hidden), QStringList{});
  }

  void PlaybackFollowsTheWalkAtItsRate() {
    // The clock goes in before playback starts, so that the start and the later ticks are measured
    // on the same time.
    Form->Input.SetClock(&Clock);
    QVERIFY(ShowAtClientSize(640, 441));
    Form->Walks.StartPlayback(ThreePasses(), QStringLiteral("w.txt"));
    QVERIFY(Form->windowTitle().contains(QStringLiteral("playing w.txt")));
    QCOMPARE(Form->CurrentView(), (TViewer{0, -128, 48, 0, 0}));
    Clock.Time += 99999999;  // not quite a tenth of a second
    Form->Walks.PlaybackTick();
    QCOMPARE(Form->Walks.PlaybackPass(), 0);
    Clock.Time += 1;
    Form->Walks.PlaybackTick();
    QCOMPARE(Form->CurrentView(), (TViewer{0, -100, 48, 4, 0}));
    // The frame shown is the frame of that view.
    const std::vector<uint8_t> shown(Form->DIB.Bits(), Form->DIB.Bits() + Form->DIB.BufferSize());
    // The pixels shown are copied first because this draws into the same buffer.
    Form->Renderer->RenderView(Form->Viewer);
    QVERIFY(shown == std::vector<uint8_t>(Form->DIB.Bits(), Form->DIB.Bits() + Form->DIB.BufferSize()));
    // Two pass lengths from pass 1 would lead to pass 3; playback shows pass 2, the last, and
    // ends.
    Clock.Time += 200000000;
    Form->Walks.PlaybackTick();
    QCOMPARE(Form->CurrentView(), (TViewer{10, -90, 40, 8, 5}));
    QVERIFY(!Form->Walks.Playing());
    QVERIFY(Form->windowTitle().contains(QStringLiteral("w.txt played to the end")));
  }

  void SpacePausesAndCommaAndPeriodStep() {
    Form->Input.SetClock(&Clock);
    QVERIFY(ShowAtClientSize(640, 441));
    Form->Walks.StartPlayback(ThreePasses(), QStringLiteral("w.txt"));
    QTest::keyClick(Form.get(), Qt::Key_Period);  // steps only while paused
    QCOMPARE(Form->Walks.PlaybackPass(), 0);
    QTest::keyClick(Form.get(), Qt::Key_Space);
    QVERIFY(Form->Walks.PlaybackPaused());
    QVERIFY(Form->windowTitle().contains(QStringLiteral("(paused)")));
    // A full second, worth ten passes at this rate, must not move a paused walk.
    Clock.Time += 1000000000;
    Form->Walks.PlaybackTick();
    QCOMPARE(Form->Walks.PlaybackPass(), 0);
    QTest::keyClick(Form.get(), Qt::Key_Period);
    QTest::keyClick(Form.get(), Qt::Key_Period);
    QTest::keyClick(Form.get(), Qt::Key_Period);  // no further than the last pass
    QCOMPARE(Form->CurrentView(), (TViewer{10, -90, 40, 8, 5}));
    QTest::keyClick(Form.get(), Qt::Key_Comma);
    QCOMPARE(Form->CurrentView(), (TViewer{0, -100, 48, 4, 0}));
    // Going on, the walk runs from the pass shown.
    QTest::keyClick(Form.get(), Qt::Key_Space);
    QVERIFY(!Form->Walks.PlaybackPaused());
    Clock.Time += 100000000;
    Form->Walks.PlaybackTick();
    QCOMPARE(Form->Walks.PlaybackPass(), 2);
  }

  void AWalkingKeyOrAMousePressTakesOver() {
    Form->Input.SetClock(&Clock);
    QVERIFY(ShowAtClientSize(640, 441));
    Form->Walks.StartPlayback(ThreePasses(), QStringLiteral("w.txt"));
    QTest::keyClick(Form.get(), Qt::Key_Tab);  // the map is no walking key
    QVERIFY(Form->Walks.Playing());
    QTest::keyClick(Form.get(), Qt::Key_W);
    QVERIFY(!Form->Walks.Playing());
    QCOMPARE(Form->CurrentView(), (TViewer{0, -112, 48, 0, 0}));  // from the pass shown on
    QVERIFY(Form->windowTitle().contains(QStringLiteral("w.txt taken over")));

    Form->Walks.StartPlayback(ThreePasses(), QStringLiteral("w.txt"));
    QWidget* window = Form.get();
    // The release is queued before the press: a press that is handled in a loop until the button
    // comes up would otherwise keep the test from sending it.
    QTimer::singleShot(0, Form.get(), [window] { QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(320, 220)); });
    QTest::mousePress(window, Qt::RightButton, {}, QPoint(320, 220));
    QVERIFY(!Form->Walks.Playing());
  }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TWalksTest)
#include "walks_test.moc"
