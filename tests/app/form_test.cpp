// The main window: layout, frame buffer set-up, painting and resizing.
#include <QtTest>
#include <cstring>
#include <memory>

#include "form_fixture.h"
#include "test_scene.h"

class TFormTest : public TFormFixture {
  Q_OBJECT

 private:
  // Every window pixel below the panel that the picture covers must show the frame
  // buffer's pixel through its colour table. At a whole device pixel ratio r each picture
  // pixel covers r x r device pixels of one colour.
  void VerifyPictureInWindow() {
    const QImage window = Form->grab().toImage();
    const int ratio = qRound(window.devicePixelRatio());
    QCOMPARE(window.size(), Form->size() * ratio);
    const QPoint origin = Form->PictureOrigin();
    int compared = 0;
    for (int y = Form->Panel1->height() * ratio; y < window.height(); ++y)
      for (int x = 0; x < window.width(); ++x) {
        const int px = x / ratio - origin.x(), py = y / ratio - origin.y();
        if (px < 0 || py < 0 || px >= Form->DIB.Width() || py >= Form->DIB.Height()) continue;
        if (window.pixel(x, y) != FrameColor(Form->DIB, px, py))
          QFAIL(qPrintable(QStringLiteral("window device pixel (%1, %2) differs from picture pixel (%3, %4)")
                               .arg(x).arg(y).arg(px).arg(py)));
        ++compared;
      }
    QVERIFY(compared > 0);
  }

 private slots:
  void DesignLayout() {
    QCOMPARE(Form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(Form->windowTitle(), QStringLiteral("Orvane 2 VRAX"));
    QCOMPARE(Form->size(), QSize(427, 273));
    QCOMPARE(Form->Panel1->geometry(), QRect(0, 0, 427, 41));
    QCOMPARE(Form->Panel1->Caption, QStringLiteral("Use Left click to move and Right click to look around !"));
    QCOMPARE(Form->Panel1->BevelWidth, 1);
    QCOMPARE(Form->Panel1->BorderWidth, 5);
    QCOMPARE(Form->SpinButton1->parentWidget(), Form->Panel1);
    QCOMPARE(Form->SpinButton1->geometry(), QRect(401, 6, 20, 29));
    QVERIFY(Form->hasMouseTracking());
  }

  void PlacedAtDesignPosition() {
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    QCOMPARE(Form->frameGeometry().topLeft(), QPoint(200, 108));
  }

  // The panel follows the window's width; the arrows stay at its right edge.
  void PanelFollowsWidth() {
    QVERIFY(ShowAtClientSize(640, 441));
    QCOMPARE(Form->Panel1->geometry(), QRect(0, 0, 640, 41));
    QCOMPARE(Form->SpinButton1->geometry(), QRect(640 - 6 - 20, 6, 20, 29));
  }

  void FrameBufferIsMadeAndFirstFrameRendered() {
    QCOMPARE(Form->DIB.Width(), 640);
    QCOMPARE(Form->DIB.Height(), 400);
    const uint8_t* bits = Form->DIB.Bits();
    QVERIFY(std::any_of(bits, bits + Form->DIB.BufferSize(), [](uint8_t b) { return b != 0; }));
  }

  // Six-bit components times four, kept to 8 bits: 63 -> 252, 65 -> 4 (260 wraps), 1 -> 4.
  void PaletteIsScaledAndApplied() {
    const TPaletteEntry applied = Form->DIB.PaletteHandle().Entries[1];
    QCOMPARE(int(applied.peRed), 252);
    QCOMPARE(int(applied.peGreen), 4);
    QCOMPARE(int(applied.peBlue), 4);
    for (int i = 0; i < 256; ++i) {
      const TPaletteEntry& e = Form->DIB.PaletteHandle().Entries[i];
      QCOMPARE(int(e.peRed), (Scene->Assets.Palette[3 * i] * 4) & 0xFF);
      QCOMPARE(int(e.peGreen), (Scene->Assets.Palette[3 * i + 1] * 4) & 0xFF);
      QCOMPARE(int(e.peBlue), (Scene->Assets.Palette[3 * i + 2] * 4) & 0xFF);
    }
  }

  void PictureOffsets_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("origin");
    // Division truncates toward zero: -213 / 2 = -106 and -169 / 2 = -84.
    QTest::newRow("design 427 x 273") << QSize(427, 273) << QPoint(-106, -43);
    QTest::newRow("height 272") << QSize(427, 272) << QPoint(-106, -43);
    QTest::newRow("exact 640 x 441") << QSize(640, 441) << QPoint(0, 41);
    QTest::newRow("larger 801 x 600") << QSize(801, 600) << QPoint(80, 120);
  }
  void PictureOffsets() {
    QFETCH(QSize, client);
    QFETCH(QPoint, origin);
    QVERIFY(ShowAtClientSize(client.width(), client.height()));
    QCOMPARE(Form->PictureOrigin(), origin);
    VerifyPictureInWindow();
  }

  // A resize re-centres the picture without rendering: the frame buffer keeps its frame
  // although the viewer has turned meanwhile.
  void ResizeRepaintsWithoutRendering() {
    QVERIFY(ShowAtClientSize(427, 273));
    const std::vector<uint8_t> before(Form->DIB.Bits(), Form->DIB.Bits() + Form->DIB.BufferSize());
    Form->Viewer.Heading = 40;
    Form->resize(700, 500);
    QTRY_COMPARE(Form->size(), QSize(700, 500));
    QCoreApplication::processEvents();
    QVERIFY(std::memcmp(before.data(), Form->DIB.Bits(), before.size()) == 0);
    QCOMPARE(Form->PictureOrigin(), QPoint(30, 70));
    VerifyPictureInWindow();
  }
};

QTEST_MAIN(TFormTest)
#include "form_test.moc"
