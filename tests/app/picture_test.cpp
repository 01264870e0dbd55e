// Where the picture goes: fitted below the panel or to the whole screen, the panel's caption
// clear of the arrows, the readout over the window, and what the window remembers.
#include <QSettings>
#include <QtTest>
#include <cstring>
#include <vector>

#include "form_fixture.h"
#include "picture_layout.h"
#include "test_scene.h"
#include "window_settings.h"

class TPictureTest : public TFormFixture {
  Q_OBJECT

 private:
  std::vector<uint8_t> FrameBytes() const {
    return std::vector<uint8_t>(Form->DIB.Bits(), Form->DIB.Bits() + Form->DIB.BufferSize());
  }

 private slots:
  // Client sizes with the panel 41 high: whole multiples while they fit, else scaled down.
  void FitGeometry_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("top");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<int>("scale");
    QTest::newRow("exact 1x") << QSize(640, 441) << 41 << QRect(0, 41, 640, 400) << 1;
    QTest::newRow("1x with bars") << QSize(800, 600) << 41 << QRect(80, 120, 640, 400) << 1;
    QTest::newRow("exact 2x") << QSize(1280, 841) << 41 << QRect(0, 41, 1280, 800) << 2;
    QTest::newRow("2x, height decides") << QSize(2000, 900) << 41 << QRect(360, 70, 1280, 800) << 2;
    QTest::newRow("2x, width decides") << QSize(1300, 1400) << 41 << QRect(10, 320, 1280, 800) << 2;
    QTest::newRow("3x") << QSize(1950, 1250) << 41 << QRect(15, 45, 1920, 1200) << 3;
    QTest::newRow("fullscreen 1920 x 1080") << QSize(1920, 1080) << 0 << QRect(320, 140, 1280, 800) << 2;
    // Below 1x the aspect is kept and the whole picture shows.
    QTest::newRow("design size, scaled down") << QSize(427, 273) << 41 << QRect(28, 41, 371, 232) << 0;
    QTest::newRow("one pixel short") << QSize(639, 441) << 41 << QRect(0, 41, 639, 399) << 0;
    QTest::newRow("tiny") << QSize(64, 51) << 41 << QRect(24, 41, 16, 10) << 0;
    QTest::newRow("no room") << QSize(100, 41) << 41 << QRect(0, 41, 0, 0) << 0;
  }
  void FitGeometry() {
    QFETCH(QSize, client);
    QFETCH(int, top);
    QFETCH(QRect, target);
    QFETCH(int, scale);
    const TPictureLayout layout = FitPicture(QSize(640, 400), QRect(0, top, client.width(), client.height() - top));
    QCOMPARE(layout.Target, target);
    QCOMPARE(layout.Scale, scale);
  }

  // Fill mode: the largest size of the picture's aspect at any factor, centred.
  void FillGeometry_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("top");
    QTest::addColumn<QRect>("target");
    QTest::newRow("fullscreen 1366 x 768") << QSize(1366, 768) << 0 << QRect(68, 0, 1229, 768);
    QTest::newRow("fullscreen 1920 x 1080") << QSize(1920, 1080) << 0 << QRect(96, 0, 1728, 1080);
    QTest::newRow("800 x 600 below the panel") << QSize(800, 600) << 41 << QRect(0, 70, 800, 500);
    QTest::newRow("exact 2x") << QSize(1280, 841) << 41 << QRect(0, 41, 1280, 800);
    QTest::newRow("design size, scaled down") << QSize(427, 273) << 41 << QRect(28, 41, 371, 232);
    QTest::newRow("no room") << QSize(100, 41) << 41 << QRect(0, 41, 0, 0);
  }
  void FillGeometry() {
    QFETCH(QSize, client);
    QFETCH(int, top);
    QFETCH(QRect, target);
    QCOMPARE(FillPicture(QSize(640, 400), QRect(0, top, client.width(), client.height() - top)).Target, target);
  }

  // Filled with the nearest pixel, every pixel shown is one of the frame's colours; smoothly
  // scaled, colours between them appear.
  void FillIsSharpOrSmoothAsSet() {
    Form->SetScaleMode(TForm1::TScaleMode::Fill);
    QVERIFY(ShowAtClientSize(1000, 666));
    const QRect target = Form->PictureRect();
    QCOMPARE(target, QRect(0, 41, 1000, 625));
    QSet<QRgb> frameColours;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) frameColours.insert(FrameColor(Form->DIB, x, y));
    const auto strangers = [&] {
      const QImage shown = Form->grab().toImage();
      int count = 0;
      for (int y = target.top(); y <= target.bottom(); y += 3)
        for (int x = target.left(); x <= target.right(); x += 3) count += !frameColours.contains(shown.pixel(x, y) | 0xFF000000u);
      return count;
    };
    QCOMPARE(strangers(), 0);
    Form->SetSmoothFill(true);
    QVERIFY(strangers() > 0);
  }

  // In fit mode the window paints each picture pixel as a square block, with black bars, and
  // the frame buffer stays the 640 x 400 frame.
  void FitModePaintsSharpBlocksInBlackBars() {
    Form->SetFitMode(true);
    QVERIFY(ShowAtClientSize(1300, 900));
    const QRect target = Form->PictureRect();
    QCOMPARE(target, QRect(10, 70, 1280, 800));
    QCOMPARE(Form->DIB.Width(), 640);
    QCOMPARE(Form->DIB.Height(), 400);
    const QImage shown = Form->grab().toImage();
    for (QPoint bar : {QPoint(2, 300), QPoint(1295, 300), QPoint(600, 50), QPoint(600, 880)})
      QCOMPARE(shown.pixel(bar), qRgb(0, 0, 0));
    for (int y = 0; y < 400; y += 7)
      for (int x = 0; x < 640; x += 5)
        for (QPoint d : {QPoint(0, 0), QPoint(1, 1)})
          if (shown.pixel(target.topLeft() + QPoint(2 * x, 2 * y) + d) != FrameColor(Form->DIB, x, y))
            QFAIL(qPrintable(QStringLiteral("picture pixel (%1, %2) is not shown at 2x").arg(x).arg(y)));
  }

  // F goes from 1x to fit to fill and back to 1x.
  void FKeyCyclesActualFitAndFill() {
    QVERIFY(ShowAtClientSize(800, 600));
    QCOMPARE(Form->PictureRect(), QRect(80, 120, 640, 400));
    QTest::keyClick(Form.get(), Qt::Key_F);
    QCOMPARE(Form->ScaleMode(), TForm1::TScaleMode::Fit);
    QCOMPARE(Form->PictureRect(), QRect(80, 120, 640, 400));
    QTest::keyClick(Form.get(), Qt::Key_F);
    QCOMPARE(Form->ScaleMode(), TForm1::TScaleMode::Fill);
    QCOMPARE(Form->PictureRect(), QRect(0, 70, 800, 500));
    QTest::keyClick(Form.get(), Qt::Key_F);
    QCOMPARE(Form->ScaleMode(), TForm1::TScaleMode::Actual);
    QCOMPARE(Form->PictureRect(), QRect(80, 120, 640, 400));
  }

  // Fullscreen hides the panel and fills the whole screen with the picture; Esc goes back.
  void FullscreenHidesThePanelAndFits() {
    QVERIFY(ShowAtClientSize(640, 441));
    QTest::keyClick(Form.get(), Qt::Key_F11);
    QTRY_VERIFY(Form->isFullScreen());
    QTRY_COMPARE(Form->size(), Form->screen()->size());
    QVERIFY(Form->Panel1->isHidden());
    QCOMPARE(Form->PictureRect(), FillPicture(QSize(640, 400), Form->rect()).Target);
    Form->SetFitMode(true);  // fit mode fits the screen by whole multiples instead
    QCOMPARE(Form->PictureRect(), FitPicture(QSize(640, 400), Form->rect()).Target);
    Form->SetFitMode(false);
    QCOMPARE(Form->grab().toImage().pixel(0, 0), qRgb(0, 0, 0));
    // The mouse loops keep the client size, which is now the screen's.
    QCOMPARE(Form->ClientHeight(), Form->screen()->size().height());
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    QTRY_VERIFY(!Form->isFullScreen());
    QVERIFY(!Form->Panel1->isHidden());
    QTest::keyClick(Form.get(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(Form->isFullScreen());
  }

  // The readout is painted over the window; the frame buffer does not change.
  void ReadoutLeavesTheFrameBufferAlone() {
    QVERIFY(ShowAtClientSize(640, 441));
    const std::vector<uint8_t> before = FrameBytes();
    const QImage plain = Form->grab().toImage();
    QTest::keyClick(Form.get(), Qt::Key_F3);
    QVERIFY(Form->ReadoutShown());
    const QImage withReadout = Form->grab().toImage();
    QVERIFY(FrameBytes() == before);
    QVERIFY(plain != withReadout);
    QCOMPARE(plain.copy(200, 200, 400, 200), withReadout.copy(200, 200, 400, 200));  // only its corner changed
    const QStringList lines = Form->ReadoutLines();
    QVERIFY(lines.contains(QStringLiteral("X 0  Y -128")));
    QVERIFY(lines.contains(QStringLiteral("eye 48")));
    QVERIFY(lines.contains(QStringLiteral("heading 0 of 256 (0.0\u00b0)")));
    QVERIFY(lines.contains(QStringLiteral("shift 0")));
    QVERIFY(lines.contains(QStringLiteral("fly mode")));
    QVERIFY(lines.filter(QStringLiteral("passes/s")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("frame ")).size() == 1);
    QTest::keyClick(Form.get(), Qt::Key_F3);
    QCOMPARE(Form->grab().toImage(), plain);
  }

  // 128 steps a turn: one step left of 0 is 255, a shade short of a full turn.
  void HeadingsReadInDegrees() {
    const std::pair<int, double> cases[] = {{0, 0},     {1, 2.8125},   {32, 90},      {64, 180},
                                            {96, 270},  {127, 357.1875}, {128, 0},    {255, 357.1875}};
    for (auto [heading, degrees] : cases) QCOMPARE(HeadingDegrees(static_cast<uint8_t>(heading)), degrees);
  }

  // F1 and ? show the keys and the mouse over the window; the frame buffer does not change,
  // and F1 again or Esc takes the help away.
  void HelpIsDrawnOverTheWindowOnly() {
    QVERIFY(ShowAtClientSize(640, 441));
    const std::vector<uint8_t> before = FrameBytes();
    const QImage plain = Form->grab().toImage();
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_Question}) {
      QTest::keyClick(Form.get(), key);
      QVERIFY(Form->HelpShown());
      const QImage withHelp = Form->grab().toImage();
      QVERIFY(FrameBytes() == before);
      QVERIFY(withHelp != plain);
      QTest::keyClick(Form.get(), key == Qt::Key_F1 ? Qt::Key_F1 : Qt::Key_Escape);
      QVERIFY(!Form->HelpShown());
      QCOMPARE(Form->grab().toImage(), plain);
    }
  }

  // However narrow the window, the caption stops short of the arrows.
  void CaptionNeverRunsUnderTheArrows_data() {
    QTest::addColumn<int>("width");
    for (int width : {800, 427, 360, 300, 200, 120, 60, 30}) QTest::addRow("%d wide", width) << width;
  }
  void CaptionNeverRunsUnderTheArrows() {
    QFETCH(int, width);
    QVERIFY(ShowAtClientSize(width, 273));
    const TPanel::TCaptionLayout caption = Form->Panel1->CaptionLayout();
    if (width <= 30) QCOMPARE(caption.Text, QString());  // no room at all left of the arrows
    if (caption.Text.isEmpty()) return;
    const int textWidth = Form->Panel1->fontMetrics().horizontalAdvance(caption.Text);
    const int textRight = caption.Rect.center().x() + (textWidth + 1) / 2;
    QVERIFY2(textRight < Form->SpinButton1->x(), qPrintable(caption.Text));
    if (width >= 427) QCOMPARE(caption.Text, Form->Panel1->Caption);
    else if (width <= 200) QVERIFY(caption.Text != Form->Panel1->Caption);
  }

  // Size, position, fit and walk mode come back in the next run; a cleared store gives the
  // design layout again.
  void SettingsRememberSizePositionAndModes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("o2vrax.ini")), QSettings::IniFormat);
    QVERIFY(ShowAtClientSize(700, 500));
    Form->move(150, 90);
    Form->SetFitMode(true);
    Form->SetWalking(true);
    SaveWindowSettings(*Form, settings);
    settings.sync();

    TForm1 next(Scene, Scene->Level.Start);
    RestoreWindowSettings(next, settings);
    QCOMPARE(next.size(), QSize(700, 500));
    QCOMPARE(next.pos(), Form->pos());
    QVERIFY(next.FitMode());
    QVERIFY(next.Motion->Walking());
    QCOMPARE(next.Input.MouseSpeed(), 1.0);

    Form->SetScaleMode(TForm1::TScaleMode::Fill);
    Form->SetSmoothFill(true);
    Form->Input.SetMouseSpeed(2.5);
    SaveWindowSettings(*Form, settings);
    TForm1 filled(Scene, Scene->Level.Start);
    RestoreWindowSettings(filled, settings);
    QCOMPARE(filled.ScaleMode(), TForm1::TScaleMode::Fill);
    QVERIFY(filled.SmoothFill());
    QCOMPARE(filled.Input.MouseSpeed(), 2.5);

    settings.clear();
    TForm1 fresh(Scene, Scene->Level.Start);
    RestoreWindowSettings(fresh, settings);
    QCOMPARE(fresh.size(), QSize(TForm1::kClientWidth, TForm1::kClientHeight));
    QVERIFY(!fresh.FitMode());
    QVERIFY(!fresh.Motion->Walking());
  }
};

QTEST_MAIN(TPictureTest)
#include "picture_test.moc"
