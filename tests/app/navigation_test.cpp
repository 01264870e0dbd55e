// Walking and looking with the mouse, the eye-height arrows and the keyboard, on the window.
#include <QtTest>
#include <cstring>
#include <limits>
#include <memory>

#include "form_fixture.h"
#include "renderer.h"
#include "test_scene.h"

namespace {

void PostMouse(QWidget* to, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QCoreApplication::postEvent(to, new QMouseEvent(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier));
}

// Queues the release first, so that a loop started next ends after its first pass.
void PostRelease(QWidget* to, Qt::MouseButton button = Qt::LeftButton) {
  PostMouse(to, QEvent::MouseButtonRelease, button, QPoint(5, 50));
}

}  // namespace

class TNavigationTest : public TFormFixture {
  Q_OBJECT

 private:
  // Client 640 x 441: the centre column is 320, the line at two thirds is row 294 and the
  // vertical middle is row 220.
  [[nodiscard]] bool ShowAt640x441() { return ShowAtClientSize(640, 441); }

  // A frame rendered by a second renderer from the same scene, to tell what the window's
  // frame buffer must hold after a handler has rendered.
  bool FrameBufferShowsCurrentView() {
    TDIB256 reference;
    reference.SetWidth(640);
    reference.SetHeight(400);
    TRenderer renderer(*Scene, reference);
    renderer.RenderView(Form->Viewer);
    return std::memcmp(reference.Bits(), Form->DIB.Bits(), static_cast<size_t>(reference.BufferSize())) == 0;
  }

  void SetHeadingAndRender(int heading) {
    Form->Viewer.Heading = static_cast<uint8_t>(heading);
    Form->FormCreate();  // the frame shown last, which the mouse loop steers by
  }

 private slots:
  // Heading 20: sin = 0.83147, cos = 0.55557 (a quarter turn is 32 steps).
  void MoveLoopPass_data() {
    QTest::addColumn<int>("mouseX");
    QTest::addColumn<int>("mouseY");
    QTest::addColumn<int>("heading");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("newHeading");
    QTest::newRow("pointer on the centre and the two-thirds line") << 320 << 294 << 20 << 0 << 0 << 20;
    // D = 100: 83.147 -> 83, 55.557 -> 56 (nearest, not truncated).
    QTest::newRow("forward, D 100") << 320 << 194 << 20 << 83 << 56 << 20;
    // D = -100: -83.147 -> -83 (not floored), -55.557 -> -56.
    QTest::newRow("backward, D -100") << 320 << 394 << 20 << -83 << -56 << 20;
    QTest::newRow("19 right of centre turns 1") << 339 << 294 << 20 << 0 << 0 << 21;
    QTest::newRow("19 left of centre turns -1") << 301 << 294 << 20 << 0 << 0 << 19;
    QTest::newRow("9 left of centre does not turn") << 311 << 294 << 20 << 0 << 0 << 20;
    // The step uses the last frame's heading 20, not the heading 21 the pass turns to
    // (which would give 86 and 51).
    QTest::newRow("move and turn in one pass") << 339 << 194 << 20 << 83 << 56 << 21;
    QTest::newRow("turn wraps past 255") << 339 << 294 << 255 << 0 << 0 << 0;
    QTest::newRow("far left turns back past 0") << 0 << 294 << 10 << 0 << 0 << 234;
  }
  void MoveLoopPass() {
    QFETCH(int, mouseX);
    QFETCH(int, mouseY);
    QFETCH(int, heading);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, newHeading);
    QVERIFY(ShowAt640x441());
    SetHeadingAndRender(heading);
    Form->Viewer.HorizonShift = 77;
    const int32_t x0 = Form->Viewer.X, y0 = Form->Viewer.Y;
    PostRelease(Form.get());
    Form->FormMouseDown(Qt::LeftButton, mouseX, mouseY);
    QCOMPARE(Form->Viewer.X - x0, dx);
    QCOMPARE(Form->Viewer.Y - y0, dy);
    QCOMPARE(int(Form->Viewer.Heading), newHeading);
    QCOMPARE(Form->Viewer.HorizonShift, 0);
    QCOMPARE(Form->Input.Tracking, false);
    QVERIFY(FrameBufferShowsCurrentView());
  }

  // The mouse speed scales the distance, the turn and the look; 1 is the rule above. Heading
  // 20 as above; D 100, 29 pixels right of the centre.
  void MouseSpeedScalesTheLoops_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("turn");
    QTest::addColumn<int>("shift");
    QTest::newRow("1, the rule") << 1.0 << 83 << 56 << 2 << 120;
    QTest::newRow("2") << 2.0 << 166 << 111 << 5 << 240;  // 200: 166.29, 111.11; 58 / 10
    QTest::newRow("0.5") << 0.5 << 42 << 28 << 1 << 60;   // 50: 41.57, 27.78; 14.5 / 10
  }
  void MouseSpeedScalesTheLoops() {
    QFETCH(double, speed);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, turn);
    QFETCH(int, shift);
    QVERIFY(ShowAt640x441());
    Form->Input.SetMouseSpeed(speed);
    SetHeadingAndRender(20);
    const int32_t x0 = Form->Viewer.X, y0 = Form->Viewer.Y;
    PostRelease(Form.get());
    Form->FormMouseDown(Qt::LeftButton, 349, 194);
    QCOMPARE(Form->Viewer.X - x0, dx);
    QCOMPARE(Form->Viewer.Y - y0, dy);
    QCOMPARE(int(Form->Viewer.Heading) - 20, turn);
    PostRelease(Form.get(), Qt::RightButton);
    Form->FormMouseDown(Qt::RightButton, 320, 100);
    QCOMPARE(Form->Viewer.HorizonShift, shift);
  }

  // Positions wrap at 32 bits: heading 32 looks along +X with a sine of exactly 1.
  void MoveWrapsPositionAt32Bits() {
    QVERIFY(ShowAt640x441());
    Form->Viewer.X = std::numeric_limits<int32_t>::max() - 10;
    SetHeadingAndRender(32);
    PostRelease(Form.get());
    Form->FormMouseDown(Qt::LeftButton, 320, 194);
    QCOMPARE(Form->Viewer.X, std::numeric_limits<int32_t>::min() + 89);
  }

  void LookLoopPass_data() {
    QTest::addColumn<int>("mouseX");
    QTest::addColumn<int>("mouseY");
    QTest::addColumn<int>("pressHeading");
    QTest::addColumn<int>("newHeading");
    QTest::addColumn<int>("horizonShift");
    // (320 * 255) / 640 = 127.
    QTest::newRow("left edge") << 0 << 100 << 10 << (10 - 127 + 256) << 120;
    // (-319 * 255) / 640 = -127, truncated toward zero (not -128).
    QTest::newRow("right edge") << 639 << 220 << 0 << 127 << 0;
    QTest::newRow("centre keeps the press heading") << 320 << 441 << 10 << 10 << -221;
    // (-26 * 255) / 640 = -10: 250 + 10 wraps to 4.
    QTest::newRow("wraps past 255") << 346 << 0 << 250 << 4 << 220;
  }
  void LookLoopPass() {
    QFETCH(int, mouseX);
    QFETCH(int, mouseY);
    QFETCH(int, pressHeading);
    QFETCH(int, newHeading);
    QFETCH(int, horizonShift);
    QVERIFY(ShowAt640x441());
    SetHeadingAndRender(pressHeading);
    PostRelease(Form.get(), Qt::RightButton);
    Form->FormMouseDown(Qt::RightButton, mouseX, mouseY);
    QCOMPARE(Form->Input.PressHeading, pressHeading);
    QCOMPARE(int(Form->Viewer.Heading), newHeading);
    QCOMPARE(Form->Viewer.HorizonShift, horizonShift);
    QVERIFY(FrameBufferShowsCurrentView());
  }

  // Moves and the release that arrive inside a pass take effect only from the next pass.
  void LookUsesPressHeadingAndKeepsShift() {
    QVERIFY(ShowAt640x441());
    SetHeadingAndRender(100);
    PostMouse(Form.get(), QEvent::MouseMove, Qt::NoButton, QPoint(0, 100));
    PostMouse(Form.get(), QEvent::MouseMove, Qt::NoButton, QPoint(639, 60));
    PostRelease(Form.get(), Qt::MiddleButton);
    Form->FormMouseDown(Qt::MiddleButton, 320, 220);
    // The first pass saw (320, 220); the moves and the release came inside it. The heading is
    // still the press heading and the shift 0.
    QCOMPARE(int(Form->Viewer.Heading), 100);
    QCOMPARE(Form->Viewer.HorizonShift, 0);
    QCOMPARE(Form->Input.MouseX, 639);
    QCOMPARE(Form->Input.MouseY, 60);
  }

  void LookWithZeroWidthKeepsHeading() {
    QWidget host;
    TForm1 child(Scene, Scene->Level.Start, &host);
    child.resize(0, 441);
    QCOMPARE(child.ClientWidth(), 0);
    child.Viewer.Heading = 42;
    PostRelease(&child, Qt::RightButton);
    child.FormMouseDown(Qt::RightButton, 10, 100);
    QCOMPARE(int(child.Viewer.Heading), 42);
    QCOMPARE(child.Viewer.HorizonShift, 120);
  }

  // While a loop runs the arrow cursor overrides every widget's own; a press inside the pass
  // nests a second loop, and one release ends both. The press and the release come through
  // the window system from timers, as a user's would, one pass after the other.
  void NestedPressEndsWithOneRelease() {
    QVERIFY(ShowAt640x441());
    SetHeadingAndRender(20);
    QWindow* window = Form->windowHandle();
    QList<bool> arrowDuringPass;
    const auto recordCursor = [&] {
      const QCursor* c = QGuiApplication::overrideCursor();
      arrowDuringPass << (c != nullptr && c->shape() == Qt::ArrowCursor);
    };
    QTimer::singleShot(1, Form.get(), [&] {
      recordCursor();
      QTimer::singleShot(1, Form.get(), [&] {
        recordCursor();
        QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(0, 100));
      });
      QTest::mousePress(window, Qt::RightButton, {}, QPoint(0, 100));
    });
    // The outer loop, at the centre of the two-thirds line, neither moves nor turns.
    const int32_t x0 = Form->Viewer.X, y0 = Form->Viewer.Y;
    Form->FormMouseDown(Qt::LeftButton, 320, 294);
    QCOMPARE(Form->Viewer.X, x0);
    QCOMPARE(Form->Viewer.Y, y0);
    // The inner look loop mapped (0, 100) from its press heading 20.
    QCOMPARE(Form->Input.PressHeading, 20);
    QCOMPARE(int(Form->Viewer.Heading), 20 - 127 + 256);
    QCOMPARE(Form->Viewer.HorizonShift, 120);
    QCOMPARE(Form->Input.Tracking, false);
    QCOMPARE(arrowDuringPass, (QList<bool>{true, true}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

  // The release reaches the window that got the press wherever the pointer is, for the right
  // button as for the left. Both go through the window system path, not to the widget directly.
  void ReleaseOutsideWindowEndsLook() {
    QVERIFY(ShowAt640x441());
    QWindow* window = Form->windowHandle();
    QTimer::singleShot(0, Form.get(), [window] { QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(-40, -30)); });
    QTest::mousePress(window, Qt::RightButton, {}, QPoint(320, 100));
    QCOMPARE(Form->Input.Tracking, false);
    QCOMPARE(Form->Viewer.HorizonShift, 120);
  }

  // Closing the window ends every running loop, the nested one too.
  void CloseEndsRunningLoops() {
    QVERIFY(ShowAt640x441());
    QWindow* window = Form->windowHandle();
    QTimer::singleShot(1, Form.get(), [this, window] {
      QTimer::singleShot(1, Form.get(), [this] { Form->close(); });
      QTest::mousePress(window, Qt::RightButton, {}, QPoint(100, 100));
    });
    Form->FormMouseDown(Qt::LeftButton, 320, 294);
    QCOMPARE(Form->Input.Tracking, false);
    QCOMPARE(Form->Viewer.HorizonShift, 120);  // the inner look loop ran
    QVERIFY(!Form->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The frame buffer outlives the loops.
    QCOMPARE(Form->DIB.Width(), 640);
  }

  // As in the program: the event loop runs, a press starts a loop and the window is closed
  // meanwhile; the loop ends and the event loop returns 0.
  void CloseDuringLoopLetsTheProgramExit() {
    QVERIFY(ShowAt640x441());
    bool watchdogFired = false;
    QTimer::singleShot(0, Form.get(), [this] {
      QMetaObject::invokeMethod(Form.get(), [this] { Form->close(); }, Qt::QueuedConnection);
      Form->FormMouseDown(Qt::LeftButton, 320, 294);
    });
    QTimer::singleShot(20000, Form.get(), [&] {
      watchdogFired = true;
      Form->Input.Tracking = false;
      QCoreApplication::exit(2);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!watchdogFired);
  }

  // A press on the panel or its arrows belongs to them and starts no loop on the window.
  void PanelPressStartsNoLoop() {
    QVERIFY(ShowAt640x441());
    Form->Viewer.HorizonShift = 55;
    PostRelease(Form.get());
    QTest::mousePress(Form->Panel1, Qt::LeftButton, {}, QPoint(50, 20));
    QCoreApplication::processEvents();
    QCOMPARE(Form->Viewer.HorizonShift, 55);
    QCOMPARE(Form->Input.Tracking, false);
  }

  void MovesAreTrackedWithoutAButton() {
    QVERIFY(ShowAt640x441());
    PostMouse(Form.get(), QEvent::MouseMove, Qt::NoButton, QPoint(123, 234));
    QCoreApplication::processEvents();
    QCOMPARE(Form->Input.MouseX, 123);
    QCOMPARE(Form->Input.MouseY, 234);
  }

  void SpinButtonsChangeEyeHeight() {
    QVERIFY(ShowAt640x441());
    const int32_t eye = Form->Viewer.EyeZ;
    for (int i = 0; i < 3; ++i) Form->SpinButton1UpClick();
    QCOMPARE(Form->Viewer.EyeZ, eye + 30);
    QVERIFY(FrameBufferShowsCurrentView());
    QTest::mouseClick(Form->SpinButton1->DownButton(), Qt::LeftButton);
    QCOMPARE(Form->Viewer.EyeZ, eye + 20);
    QTest::mouseClick(Form->SpinButton1->UpButton(), Qt::LeftButton);
    QCOMPARE(Form->Viewer.EyeZ, eye + 30);
    Form->SpinButton1DownClick();
    QCOMPARE(Form->Viewer.EyeZ, eye + 20);
    QVERIFY(FrameBufferShowsCurrentView());
  }

  // Heading 20 as above: 16 units along it are 13.30 -> 13 in X and 8.89 -> 9 in Y.
  void Keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("dHeading");
    QTest::addColumn<int>("dEye");
    QTest::newRow("Up") << int(Qt::Key_Up) << 13 << 9 << 0 << 0;
    QTest::newRow("W") << int(Qt::Key_W) << 13 << 9 << 0 << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << -13 << -9 << 0 << 0;
    QTest::newRow("S") << int(Qt::Key_S) << -13 << -9 << 0 << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 0 << -1 << 0;
    QTest::newRow("A") << int(Qt::Key_A) << 0 << 0 << -1 << 0;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << 0 << 1 << 0;
    QTest::newRow("D") << int(Qt::Key_D) << 0 << 0 << 1 << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << 0 << 0 << 10;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 0 << 0 << -10;
  }
  void Keys() {
    QFETCH(int, key);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, dHeading);
    QFETCH(int, dEye);
    QVERIFY(ShowAt640x441());
    SetHeadingAndRender(20);
    const int32_t x0 = Form->Viewer.X, y0 = Form->Viewer.Y, eye0 = Form->Viewer.EyeZ;
    QTest::keyClick(Form.get(), Qt::Key(key));
    QCOMPARE(Form->Viewer.X - x0, dx);
    QCOMPARE(Form->Viewer.Y - y0, dy);
    QCOMPARE(int(Form->Viewer.Heading) - 20, dHeading);
    QCOMPARE(Form->Viewer.EyeZ - eye0, dEye);
    QVERIFY(FrameBufferShowsCurrentView());
  }

  void F12SavesNumberedFrames() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(ShowAt640x441());
    QFile taken(QStringLiteral("o2vrax-0001.png"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();

    QTest::keyClick(Form.get(), Qt::Key_F12);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Orvane 2 VRAX - saved o2vrax-0002.png"));
    QTest::keyClick(Form.get(), Qt::Key_F12);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Orvane 2 VRAX - saved o2vrax-0003.png"));
    QCOMPARE(Form->Panel1->Caption, QStringLiteral("Use Left click to move and Right click to look around !"));

    const QImage saved(QStringLiteral("o2vrax-0002.png"));
    QCOMPARE(saved.size(), QSize(640, 400));
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x)
        if (saved.pixel(x, y) != FrameColor(Form->DIB, x, y))
          QFAIL(qPrintable(QStringLiteral("saved pixel (%1, %2) differs").arg(x).arg(y)));
    QTRY_COMPARE_WITH_TIMEOUT(Form->windowTitle(), QStringLiteral("Orvane 2 VRAX"), 3 * TForm1::kCaptionNoteMs);
    QVERIFY(QDir::setCurrent(previous));
  }

  // A working directory that has gone away: the caption names the file it could not write.
  void F12ReportsAFailedWrite() {
    const QString previous = QDir::currentPath();
    {
      QTemporaryDir dir;
      QVERIFY(dir.isValid());
      QVERIFY(QDir::setCurrent(dir.path()));
    }
    QTest::keyClick(Form.get(), Qt::Key_F12);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Orvane 2 VRAX - could not write o2vrax-0001.png"));
    QVERIFY(QDir::setCurrent(previous));
  }
};

QTEST_MAIN(TNavigationTest)
#include "navigation_test.moc"
