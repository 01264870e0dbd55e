// Walk mode in the window: the drag's own steps, walked against the test scene's walls, with
// the eye over the floor; the arrows set the eye above the floor.
#include <QtTest>

#include "form_fixture.h"

class TWalkModeTest : public TFormFixture {
  Q_OBJECT

 private:
  // Drags with the pointer at (320, y) on a 640 x 441 client until `done` holds after a pass.
  void Drag(int y, const std::function<bool()>& done) {
    int passes = 0;
    Form->OnPass = [&] {
      if (done() || ++passes == 1000)
        QCoreApplication::postEvent(Form.get(), new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 50), QPointF(5, 50),
                                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    Form->Input.SetPassRate(0);
    Form->FormMouseDown(Qt::LeftButton, 320, y);
    Form->OnPass = nullptr;
  }

  [[nodiscard]] bool StartWalking() {
    if (!ShowAtClientSize(640, 441)) return false;
    Form->Viewer.Heading = 0;  // north, towards the raised half: floor 16, ceiling 112
    Form->FormCreate();  // the frame shown last, which the mouse loop steers by
    Form->SetWalking(true);
    return true;
  }

 private slots:

  // D = 20 units a pass: over the opening the eye rises with the floor by 16, not at once
  // but over the passes that follow, which go on by themselves after the release.
  void StepUpLiftsTheEye() {
    QVERIFY(StartWalking());
    QCOMPARE(Form->Viewer.EyeZ, 48);
    Drag(274, [&] { return Form->Viewer.Y > 0; });
    QVERIFY(Form->Viewer.Y > 0);
    QVERIFY2(Form->Viewer.EyeZ < 16 + 48, qPrintable(QString::number(Form->Viewer.EyeZ)));
    QTRY_COMPARE(Form->Viewer.EyeZ, 16 + 48);
    QCOMPARE(Form->Viewer.X, 0);
  }

  // The fastest drag there is, 294 units a pass, still stops at the north wall.
  void FastDragStopsAtTheWall() {
    QVERIFY(StartWalking());
    int32_t lastY = Form->Viewer.Y;
    int stalled = 0;
    Drag(0, [&] {
      stalled = Form->Viewer.Y == lastY ? stalled + 1 : 0;
      lastY = Form->Viewer.Y;
      return stalled == 3;
    });
    QVERIFY(Form->Viewer.Y <= 256 - 16);
    QVERIFY(Form->Viewer.Y > 256 - 32);
    QTRY_COMPARE(Form->Viewer.EyeZ, 16 + 48);
  }

  // Fly mode has no walls: the same drag goes out of the room.
  void FlyModeGoesThroughWalls() {
    QVERIFY(StartWalking());
    QTest::keyClick(Form.get(), Qt::Key_G);
    QVERIFY(!Form->Motion->Walking());
    Drag(0, [&] { return Form->Viewer.Y > 1000; });
    QVERIFY(Form->Viewer.Y > 1000);
  }

  void ArrowsSetTheEyeAboveTheFloor() {
    QVERIFY(StartWalking());
    Form->SpinButton1UpClick();
    QCOMPARE(Form->Motion->EyeAboveFloor(), 58);
    QCOMPARE(Form->Viewer.EyeZ, 58);
    for (int i = 0; i < 20; ++i) Form->SpinButton1UpClick();
    QCOMPARE(Form->Viewer.EyeZ, 128 - 8);  // headroom under the ceiling
    for (int i = 0; i < 30; ++i) Form->SpinButton1DownClick();
    QCOMPARE(Form->Viewer.EyeZ, 8);  // never into the floor
  }
};

QTEST_MAIN(TWalkModeTest)
#include "walk_mode_test.moc"
