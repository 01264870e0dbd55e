// The automap over the window: Tab shows it over the picture and never in the frame buffer;
// it follows the viewer or is panned, zooms, remembers its zoom and knows the walls seen.
#include <QSettings>
#include <QtTest>
#include <vector>

#include "form_fixture.h"
#include "test_scene.h"
#include "window_settings.h"

class TAutomapTest : public TFormFixture {
  Q_OBJECT

 private:
  std::vector<uint8_t> FrameBytes() const {
    return std::vector<uint8_t>(Form->DIB.Bits(), Form->DIB.Bits() + Form->DIB.BufferSize());
  }
  [[nodiscard]] bool Show() { return ShowAtClientSize(640, 441); }

 private slots:
  void TabTogglesTheMapOverThePictureAndTheFrameStays() {
    QVERIFY(Show());
    const std::vector<uint8_t> frame = FrameBytes();
    const QImage plain = Form->grab().toImage();
    QTest::keyClick(Form.get(), Qt::Key_Tab);
    QVERIFY(Form->Automap->Shown());
    const QImage mapped = Form->grab().toImage();
    QCOMPARE(FrameBytes(), frame);
    QVERIFY(mapped != plain);
    // The map fills the 640 x 400 below the panel and follows the viewer, whose arrow runs
    // through its middle; the panel is left as it was.
    QCOMPARE(mapped.pixelColor(320, 41 + 200), QColor(90, 255, 90));
    QCOMPARE(mapped.copy(0, 0, 640, 41), plain.copy(0, 0, 640, 41));
    QTest::keyClick(Form.get(), Qt::Key_Tab);
    QVERIFY(!Form->Automap->Shown());
    QCOMPARE(Form->grab().toImage(), plain);
    QCOMPARE(FrameBytes(), frame);
  }

  void NavigationGoesOnWithTheMapShown() {
    QVERIFY(Show());
    QTest::keyClick(Form.get(), Qt::Key_Tab);
    const int32_t y = Form->Viewer.Y;
    QTest::keyClick(Form.get(), Qt::Key_W);
    QCOMPARE(Form->Viewer.Y, y + 16);
    QTest::keyClick(Form.get(), Qt::Key_Up);  // the arrows walk while the map follows
    QCOMPARE(Form->Viewer.Y, y + 32);
    QVERIFY(Form->Automap->Shown());
    // The frame buffer holds the frame of the new place, as without the map.
    const std::vector<uint8_t> shown = FrameBytes();
    Form->Renderer->RenderView(Form->Viewer);
    QCOMPARE(FrameBytes(), shown);
  }

  void FFollowsOrNotInsideTheMapAndArrowsPan() {
    QVERIFY(Show());
    QTest::keyClick(Form.get(), Qt::Key_F);  // without the map: fit mode, as always
    QVERIFY(Form->FitMode());
    QTest::keyClick(Form.get(), Qt::Key_F);
    QVERIFY(!Form->FitMode());
    QTest::keyClick(Form.get(), Qt::Key_Tab);
    QVERIFY(Form->Automap->Following());
    QTest::keyClick(Form.get(), Qt::Key_F);
    QVERIFY(!Form->Automap->Following());
    QVERIFY(!Form->FitMode());
    const TViewer before = Form->CurrentView();
    const double scale = Form->Automap->View().Scale();
    const double x = Form->Automap->View().CenterX, y = Form->Automap->View().CenterY;
    QTest::keyClick(Form.get(), Qt::Key_Right);
    QTest::keyClick(Form.get(), Qt::Key_Up);
    QCOMPARE(Form->CurrentView(), before);  // the arrows pan instead of walking
    QCOMPARE(Form->Automap->View().CenterX, x + (640 / 8) / scale);
    QCOMPARE(Form->Automap->View().CenterY, y + (400 / 8) / scale);
    // The viewer walks off; the map stays until it follows again.
    QTest::keyClick(Form.get(), Qt::Key_W);
    Form->grab();
    QCOMPARE(Form->Automap->View().CenterX, x + (640 / 8) / scale);
    QTest::keyClick(Form.get(), Qt::Key_F);
    Form->grab();
    QCOMPARE(Form->Automap->View().CenterX, double(Form->Viewer.X));
    QCOMPARE(Form->Automap->View().CenterY, double(Form->Viewer.Y));
  }

  void PlusMinusAndTheWheelZoomAndTheZoomIsRemembered() {
    QVERIFY(Show());
    const int zoom = Form->Automap->Zoom();
    QTest::keyClick(Form.get(), Qt::Key_Plus);  // nothing without the map
    QCOMPARE(Form->Automap->Zoom(), zoom);
    QTest::keyClick(Form.get(), Qt::Key_Tab);
    QTest::keyClick(Form.get(), Qt::Key_Plus);
    QTest::keyClick(Form.get(), Qt::Key_Equal);
    QCOMPARE(Form->Automap->Zoom(), zoom + 2);
    QTest::keyClick(Form.get(), Qt::Key_Minus);
    QCOMPARE(Form->Automap->Zoom(), zoom + 1);
    QWheelEvent wheel(QPointF(100, 100), Form->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Form.get(), &wheel);
    QCOMPARE(Form->Automap->Zoom(), zoom - 2);

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("o2vrax.ini")), QSettings::IniFormat);
    SaveWindowSettings(*Form, settings);
    Form = std::make_unique<TForm1>(Scene, Scene->Level.Start);
    QCOMPARE(Form->Automap->Zoom(), zoom);
    RestoreWindowSettings(*Form, settings);
    QCOMPARE(Form->Automap->Zoom(), zoom - 2);
  }

  // The viewer stands in the south half facing north, through the opening (record 0) into the
  // north half (records 4 to 6); the south half's walls (1 to 3) are beside and behind it.
  void WallsCountAsSeenOnceAFrameDrewThemAndMShowsTheRest() {
    QCOMPARE(Form->Automap->Seen(), (std::vector<uint8_t>{1, 0, 0, 0, 1, 1, 1}));
    QVERIFY(Show());
    Form->Viewer.Heading = 64;  // south: only the wall behind
    Form->Renderer->RenderView(Form->Viewer);
    QCOMPARE(Form->Automap->Seen(), (std::vector<uint8_t>{1, 0, 1, 0, 1, 1, 1}));
    Form->Viewer.Heading = 32;  // east
    Form->Renderer->RenderView(Form->Viewer);
    Form->Viewer.Heading = 96;  // west
    Form->Renderer->RenderView(Form->Viewer);
    QCOMPARE(Form->Automap->Seen(), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1}));

    TViewer south = Scene->Level.Start;
    south.Heading = 64;
    Form = std::make_unique<TForm1>(Scene, south);  // a new session has seen only what it shows
    QCOMPARE(Form->Automap->Seen(), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0}));
    QVERIFY(Show());
    QTest::keyClick(Form.get(), Qt::Key_Tab);
    const QImage seenOnly = Form->grab().toImage();
    QTest::keyClick(Form.get(), Qt::Key_M);
    QVERIFY(Form->Automap->ShowsUnseen());
    QVERIFY(Form->grab().toImage() != seenOnly);
  }

  // A thing 40 units east of the viewer lands 10 pixels right of the map's middle at the
  // default zoom of a quarter pixel a unit; T marks it or not, and the choice is remembered.
  void TMarksTheThingsOnTheMapAndIsRemembered() {
    const TViewer start = Scene->Level.Start;
    Scene = MakeTestScene({{start.X + 40, start.Y, 0, 0, 0}});
    Form = std::make_unique<TForm1>(Scene, start);
    QVERIFY(Show());
    const QColor mark(255, 120, 40);
    QTest::keyClick(Form.get(), Qt::Key_Tab);
    QVERIFY(!Form->Automap->ShowsThings());
    QVERIFY(Form->grab().toImage().pixelColor(330, 41 + 200) != mark);
    const std::vector<uint8_t> frame = FrameBytes();
    QTest::keyClick(Form.get(), Qt::Key_T);
    QVERIFY(Form->Automap->ShowsThings());
    const QImage marked = Form->grab().toImage();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) QCOMPARE(marked.pixelColor(330 + dx, 41 + 200 + dy), mark);
    QVERIFY(marked.pixelColor(332, 41 + 200) != mark);
    QCOMPARE(FrameBytes(), frame);

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("o2vrax.ini")), QSettings::IniFormat);
    SaveWindowSettings(*Form, settings);
    Form = std::make_unique<TForm1>(Scene, start);
    QVERIFY(!Form->Automap->ShowsThings());
    RestoreWindowSettings(*Form, settings);
    QVERIFY(Form->Automap->ShowsThings());
    QTest::keyClick(Form.get(), Qt::Key_T);  // nothing without the map
    QVERIFY(Form->Automap->ShowsThings());
  }
};

QTEST_MAIN(TAutomapTest)
#include "automap_test.moc"
