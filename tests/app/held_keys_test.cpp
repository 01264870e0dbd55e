// Keys held down: continuous movement at speeds of their own, several keys at once, the same
// distance at every pass rate; and the keys that switch modes, copy the view and quit.
#include <QClipboard>
#include <QtTest>

#include "fake_pass_clock.h"
#include "form_fixture.h"
#include "view_text.h"

class THeldKeysTest : public TFormFixture {
  Q_OBJECT

 private:
  TFakePassClock Clock;

  [[nodiscard]] bool Start(int rate = 60) {
    Clock = TFakePassClock();
    Form->Input.SetClock(&Clock);
    Form->Input.SetPassRate(rate);
    Form->Viewer.Heading = 0;  // facing +Y: forward is +Y, the right hand +X
    Form->FormCreate();  // the frame shown last, which the mouse loop steers by
    return ShowAtClientSize(640, 441);
  }

  // Holds the keys for the given time, with a pass every period of the rate.
  void Hold(const QList<Qt::Key>& keys, Qt::KeyboardModifiers modifiers, double seconds, int rate = 60) {
    for (Qt::Key key : keys) QTest::keyPress(Form.get(), key, modifiers);
    const int64_t period = 1000000000 / rate;
    const int64_t end = Clock.Time + static_cast<int64_t>(seconds * 1e9);
    while (Clock.Time + period <= end) {
      Clock.Time += period;
      Form->Input.HeldKeysPass();
    }
    for (Qt::Key key : keys) QTest::keyRelease(Form.get(), key, modifiers);
  }

  // How the keyboard repeats a held key, as the platform passes it on: not at all, as marked
  // repeats, as unmarked release and press pairs of one time, or as unmarked presses alone.
  enum TRepeats { kNoRepeats, kMarkedPairs, kUnmarkedPairs, kUnmarkedPresses };

  void SendKey(QEvent::Type type, Qt::Key key, bool autoRepeat, uint64_t timestamp) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(Form.get(), &event);
  }

  // Holds the key for the given time at 60 passes a second while the keyboard repeats it
  // every 40 ms after a first 660 ms, the X server's default.
  void HoldRepeating(Qt::Key key, TRepeats repeats, double seconds) {
    const int64_t period = 1000000000 / 60;
    const int64_t start = Clock.Time, end = start + static_cast<int64_t>(seconds * 1e9);
    auto ms = [&](int64_t t) { return static_cast<uint64_t>(t / 1000000); };
    SendKey(QEvent::KeyPress, key, false, ms(start));
    int64_t nextRepeat = start + 660000000;
    for (int64_t passAt = start + period; passAt <= end; passAt += period) {
      for (; repeats != kNoRepeats && nextRepeat <= passAt; nextRepeat += 40000000) {
        Clock.Time = nextRepeat;
        if (repeats == kMarkedPairs) SendKey(QEvent::KeyRelease, key, true, ms(nextRepeat));
        if (repeats == kUnmarkedPairs) SendKey(QEvent::KeyRelease, key, false, ms(nextRepeat));
        SendKey(QEvent::KeyPress, key, repeats == kMarkedPairs, ms(nextRepeat));
      }
      Clock.Time = passAt;
      Form->Input.HeldKeysPass();
    }
    SendKey(QEvent::KeyRelease, key, false, ms(Clock.Time) + 1);
  }

 private slots:
  // Half a second at 60 passes: the tap of the press, then 30 passes of 1/60 s.
  void HeldKeysMoveAtTheirSpeed_data() {
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("dHeading");
    QTest::newRow("W walks 16 + 128") << QList<Qt::Key>{Qt::Key_W} << 0 << 0 << 144 << 0;
    QTest::newRow("Up walks the same") << QList<Qt::Key>{Qt::Key_Up} << 0 << 0 << 144 << 0;
    QTest::newRow("Shift runs twice as far") << QList<Qt::Key>{Qt::Key_W} << int(Qt::ShiftModifier) << 0 << 288 << 0;
    QTest::newRow("S backs off") << QList<Qt::Key>{Qt::Key_S} << 0 << 0 << -144 << 0;
    QTest::newRow("Q strafes left") << QList<Qt::Key>{Qt::Key_Q} << 0 << -144 << 0 << 0;
    QTest::newRow("E strafes right") << QList<Qt::Key>{Qt::Key_E} << 0 << 144 << 0 << 0;
    QTest::newRow("Alt+Left strafes left") << QList<Qt::Key>{Qt::Key_Left} << int(Qt::AltModifier) << -144 << 0 << 0;
    QTest::newRow("Alt+Right strafes right") << QList<Qt::Key>{Qt::Key_Right} << int(Qt::AltModifier) << 144 << 0 << 0;
    QTest::newRow("Left turns 1 + 32") << QList<Qt::Key>{Qt::Key_Left} << 0 << 0 << 0 << -33;
    QTest::newRow("D turns 1 + 32") << QList<Qt::Key>{Qt::Key_D} << 0 << 0 << 0 << 33;
    QTest::newRow("W and E together") << QList<Qt::Key>{Qt::Key_W, Qt::Key_E} << 0 << 144 << 144 << 0;
    QTest::newRow("W and S cancel after the taps") << QList<Qt::Key>{Qt::Key_W, Qt::Key_S} << 0 << 0 << 0 << 0;
  }
  void HeldKeysMoveAtTheirSpeed() {
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, modifiers);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, dHeading);
    QVERIFY(Start());
    const int32_t x0 = Form->Viewer.X, y0 = Form->Viewer.Y;
    Hold(keys, Qt::KeyboardModifiers(modifiers), 0.5);
    QCOMPARE(Form->Viewer.X - x0, dx);
    QCOMPARE(Form->Viewer.Y - y0, dy);
    QCOMPARE(int8_t(Form->Viewer.Heading), dHeading);
  }

  // Three seconds held: the tap, then the key's speed, however the keyboard repeats.
  void RepeatsLeaveTheSpeedAlone_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("dHeading");
    const struct {
      const char* name;
      TRepeats repeats;
    } kinds[] = {{"no repeats", kNoRepeats},
                 {"marked repeats", kMarkedPairs},
                 {"unmarked release and press pairs", kUnmarkedPairs},
                 {"unmarked presses", kUnmarkedPresses}};
    for (const auto& kind : kinds) {
      QTest::addRow("Up, %s", kind.name) << int(Qt::Key_Up) << int(kind.repeats) << 16 + 3 * 256 << 0;
      QTest::addRow("Right, %s", kind.name) << int(Qt::Key_Right) << int(kind.repeats) << 0 << 1 + 3 * 64 - 256;
    }
  }
  void RepeatsLeaveTheSpeedAlone() {
    QFETCH(int, key);
    QFETCH(int, repeats);
    QFETCH(int, dy);
    QFETCH(int, dHeading);
    QVERIFY(Start());
    const int32_t y0 = Form->Viewer.Y;
    HoldRepeating(Qt::Key(key), TRepeats(repeats), 3.0);
    QCOMPARE(Form->Viewer.Y - y0, dy);
    QCOMPARE(int8_t(Form->Viewer.Heading), dHeading);
  }

  // Walking and turning at once follows an arc: both go on, each at its own speed.
  void WalkAndTurnTogether() {
    QVERIFY(Start());
    const int32_t x0 = Form->Viewer.X, y0 = Form->Viewer.Y;
    Hold({Qt::Key_W, Qt::Key_D}, {}, 0.5);
    QCOMPARE(int(Form->Viewer.Heading), 33);
    const double walked = std::hypot(Form->Viewer.X - x0, Form->Viewer.Y - y0);
    QVERIFY2(walked > 120 && walked <= 145, qPrintable(QString::number(walked)));
    QVERIFY(Form->Viewer.X > x0);  // turned right while walking
  }

  void SpeedDoesNotDependOnThePassRate_data() {
    QTest::addColumn<int>("rate");
    for (int rate : {10, 30, 60, 144, 1000}) QTest::addRow("%d a second", rate) << rate;
  }
  void SpeedDoesNotDependOnThePassRate() {
    QFETCH(int, rate);
    QVERIFY(Start(rate));
    const int32_t y0 = Form->Viewer.Y;
    Hold({Qt::Key_W}, {}, 1.0, rate);
    QCOMPARE(Form->Viewer.Y - y0, 16 + 256);
  }

  // Once released, later passes move nothing; the platform's repeats add nothing either.
  void ReleaseStopsAndRepeatsAddNothing() {
    QVERIFY(Start());
    const int32_t y0 = Form->Viewer.Y;
    QTest::keyPress(Form.get(), Qt::Key_W);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QString(), /*autorep=*/true);
    QCoreApplication::sendEvent(Form.get(), &repeat);
    QCOMPARE(Form->Viewer.Y - y0, 16);
    QTest::keyRelease(Form.get(), Qt::Key_W);
    Clock.Time += 1000000000;
    Form->Input.HeldKeysPass();
    QCOMPARE(Form->Viewer.Y - y0, 16);
  }

  // A long stall between passes makes up for a quarter second at most.
  void LatePassIsCapped() {
    QVERIFY(Start());
    const int32_t y0 = Form->Viewer.Y;
    QTest::keyPress(Form.get(), Qt::Key_W);
    Clock.Time += 5000000000;
    Form->Input.HeldKeysPass();
    QTest::keyRelease(Form.get(), Qt::Key_W);
    QCOMPARE(Form->Viewer.Y - y0, 16 + 64);
  }

  // Home: back to the start view wherever the keys, the mouse or a playback have gone.
  void HomeReturnsToTheStart() {
    const TViewer start = Form->CurrentView();  // as the window found it
    QVERIFY(Start());
    Hold({Qt::Key_W, Qt::Key_D}, {}, 0.5);
    Form->Viewer.HorizonShift = 30;
    QVERIFY(Form->CurrentView().Y != start.Y);
    QTest::keyClick(Form.get(), Qt::Key_Home);
    QCOMPARE(FormatView(Form->CurrentView()), FormatView(start));
  }

  void CtrlCCopiesTheView() {
    QVERIFY(Start());
    Form->Viewer.HorizonShift = -7;
    QTest::keyClick(Form.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0,-128,48,0,-7"));
    QCOMPARE(Form->Viewer.Y, -128);  // C is no movement key
  }

  void CtrlQCloses() {
    QVERIFY(Start());
    QTest::keyClick(Form.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!Form->isVisible());
    QCOMPARE(Form->Viewer.X, 0);
  }

  // Esc ends a running loop; it comes through the event loop while the loop waits.
  void EscEndsAMouseLoop() {
    QVERIFY(Start());
    Clock.Happenings << qMakePair(int64_t{1000000}, std::function<void()>([this] {
                         QCoreApplication::postEvent(Form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                       }));
    Form->FormMouseDown(Qt::RightButton, 320, 220);
    QCOMPARE(Form->Input.Tracking, false);
  }

  void GTogglesWalkMode() {
    QVERIFY(Start());
    QCOMPARE(Form->Motion->Walking(), false);
    QTest::keyClick(Form.get(), Qt::Key_G);
    QCOMPARE(Form->Motion->Walking(), true);
    QCOMPARE(Form->Motion->EyeAboveFloor(), 48);
    QTest::keyClick(Form.get(), Qt::Key_G);
    QCOMPARE(Form->Motion->Walking(), false);
  }
};

QTEST_MAIN(THeldKeysTest)
#include "held_keys_test.moc"
