// The mouse loops' pacing, on a clock of the test's own: a pass starts at most once a period,
// the loop sleeps between passes instead of polling, and events that come while it sleeps are
// handled then.
#include <QtTest>

#include "fake_pass_clock.h"
#include "form_fixture.h"
#include "renderer.h"

namespace {

void Post(QWidget* to, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QCoreApplication::postEvent(to, new QMouseEvent(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier));
}

}  // namespace

class TPacingTest : public TFormFixture {
  Q_OBJECT

 private:
  TFakePassClock Clock;
  QList<int64_t> PassTimes;  // when each pass showed its frame
  int64_t PassCost = 0;      // how long each pass takes on the fake clock
  int ReleaseAfter = 0;      // passes before the release is posted; 0 = never

  // Client 640 x 441: the two-thirds line is row 294, the centre column 320.
  [[nodiscard]] bool Start(int rate, int64_t passCost = 0, int releaseAfter = 0) {
    PassCost = passCost;
    ReleaseAfter = releaseAfter;
    Clock = TFakePassClock();
    PassTimes.clear();
    Form->Input.SetClock(&Clock);
    Form->Input.SetPassRate(rate);
    Form->OnPass = [this] {
      PassTimes << Clock.Time;
      Clock.Time += PassCost;
      if (PassTimes.size() == ReleaseAfter) Post(Form.get(), QEvent::MouseButtonRelease, Qt::LeftButton, {5, 50});
    };
    return ShowAtClientSize(640, 441);
  }

  static QList<int64_t> Repeated(int64_t value, int times) { return QList<int64_t>(times, value); }

 private slots:
  void PassesStartOncePerPeriod_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int64_t>("cost");
    QTest::newRow("60 a second, passes take no time") << 60 << int64_t{0};
    QTest::newRow("60 a second, passes take a quarter period") << 60 << int64_t{16666666 / 4};
    QTest::newRow("1 a second") << 1 << int64_t{1000};
    QTest::newRow("1000 a second") << 1000 << int64_t{999999};
  }
  void PassesStartOncePerPeriod() {
    QFETCH(int, rate);
    QFETCH(int64_t, cost);
    QVERIFY(Start(rate, cost, 10));
    Form->FormMouseDown(Qt::LeftButton, 320, 294);
    const int64_t period = 1000000000 / rate;
    QCOMPARE(PassTimes.size(), 10);
    for (int i = 0; i < PassTimes.size(); ++i) QCOMPARE(PassTimes[i], i * period);
    // One sleep per gap, each to the next pass's start: the loop never polls the clock.
    QCOMPARE(Clock.Waits, Repeated(period - cost, 9));
  }

  // A pass longer than its period is followed at once, without a wait.
  void OverrunningPassesFollowAtOnce() {
    QVERIFY(Start(60, 40000000, 5));  // 40 ms passes at 60 a second
    Form->FormMouseDown(Qt::LeftButton, 320, 294);
    QCOMPARE(PassTimes, (QList<int64_t>{0, 40000000, 80000000, 120000000, 160000000}));
    QCOMPARE(Clock.Waits, QList<int64_t>{});
  }

  void RateZeroRunsPassesBackToBack() {
    QVERIFY(Start(0, 1, 50));
    Form->FormMouseDown(Qt::RightButton, 320, 220);
    QCOMPARE(PassTimes.size(), 50);
    QCOMPARE(Clock.Waits, QList<int64_t>{});
  }

  // The release that comes while the loop sleeps ends it there: no further pass.
  void ReleaseWhileWaitingEndsTheLoop() {
    QVERIFY(Start(60));
    Clock.Happenings << qMakePair(int64_t{5000000}, std::function<void()>([this] {
                         Post(Form.get(), QEvent::MouseButtonRelease, Qt::LeftButton, {5, 50});
                       }));
    Form->FormMouseDown(Qt::LeftButton, 320, 294);
    QCOMPARE(PassTimes, QList<int64_t>{0});
    QCOMPARE(Clock.Time, int64_t{5000000});
    QCOMPARE(Form->Input.Tracking, false);
  }

  // A move and a spin click while the loop sleeps are handled at once; the next pass still
  // waits for its time, then uses the new pointer.
  void EventsWhileWaitingAreHandled() {
    QVERIFY(Start(60, 0, 2));
    Form->Viewer.Heading = 0;
    Form->FormCreate();  // the frame shown last, which the mouse loop steers by
    const int32_t eye = Form->Viewer.EyeZ, y0 = Form->Viewer.Y;
    Clock.Happenings << qMakePair(int64_t{4000000}, std::function<void()>([this] {
                         Post(Form.get(), QEvent::MouseMove, Qt::NoButton, {320, 194});
                       }))
                     << qMakePair(int64_t{8000000}, std::function<void()>([this] { Form->SpinButton1->UpButton()->click(); }));
    Form->FormMouseDown(Qt::LeftButton, 320, 294);
    QCOMPARE(PassTimes, (QList<int64_t>{0, 16666666}));
    QCOMPARE(Clock.Waits, (QList<int64_t>{4000000, 4000000, 8666666}));
    QCOMPARE(Form->Viewer.Y, y0 + 100);  // the first pass stood still, the second went 100
    QCOMPARE(Form->Viewer.EyeZ, eye + 10);
  }

  // A press while the loop sleeps nests a loop paced the same way; one release ends both.
  void NestedPressWhileWaiting() {
    QVERIFY(Start(60, 0, 4));
    Form->Viewer.Heading = 20;
    Form->FormCreate();  // the frame shown last, which the mouse loop steers by
    Clock.Happenings << qMakePair(int64_t{8000000}, std::function<void()>([this] {
                         Post(Form.get(), QEvent::MouseButtonPress, Qt::RightButton, {0, 100});
                       }));
    Form->FormMouseDown(Qt::LeftButton, 320, 294);
    QCOMPARE(PassTimes, (QList<int64_t>{0, 8000000, 24666666, 41333332}));
    QCOMPARE(Form->Viewer.HorizonShift, 120);
    QCOMPARE(int(Form->Viewer.Heading), 20 - 127 + 256);
    QCOMPARE(Form->Input.Tracking, false);
  }

  // The held keys' timer, firing whenever its whole-millisecond wait ends: one second holds
  // as many passes as the rate allows and no more, even where the period is no whole number
  // of milliseconds; a stall is followed by one pass at once, not a burst.
  void HeldKeyScheduleKeepsToTheRate_data() {
    QTest::addColumn<int>("rate");
    for (int rate : {30, 60, 144, 600, 1000}) QTest::addRow("%d a second", rate) << rate;
  }
  void HeldKeyScheduleKeepsToTheRate() {
    QFETCH(int, rate);
    const int64_t period = 1000000000 / rate;
    int64_t now = 0, due = NextPassDue(0, period, 0);
    int passes = 0;
    for (;;) {
      QVERIFY(due > now);
      const int wait = PassWaitMs(due, now);
      QVERIFY(int64_t{wait} * 1000000 >= due - now);  // never wakes before the pass is due
      now += int64_t{wait} * 1000000;
      if (now > 1000000000) break;
      ++passes;
      due = NextPassDue(due, period, now);
    }
    QCOMPARE(passes, rate);
    QCOMPARE(NextPassDue(due, period, due + 5 * period), due + 5 * period);
    QCOMPARE(PassWaitMs(due, due), 0);
  }
};

QTEST_MAIN(TPacingTest)
#include "pacing_test.moc"
