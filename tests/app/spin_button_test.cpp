// The eye-height arrows: their glyphs, halves and click repeat.
#include <QtTest>
#include <functional>

#include "spin_button.h"

namespace {

// Black columns of each glyph row as "first-last", "" for none.
QStringList BlackRuns(const QImage& image, QRect area) {
  QStringList rows;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == qRgb(0, 0, 0) && qAlpha(image.pixel(x, y)) == 255) {
        if (first < 0) first = x - area.left();
        last = x - area.left();
      }
    rows << (first < 0 ? QString() : QStringLiteral("%1-%2").arg(first).arg(last));
  }
  return rows;
}

}  // namespace

class TSpinButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void Glyphs_data() {
    QTest::addColumn<bool>("down");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("up") << false << QStringList{"", "4-4", "3-5", "2-6", "1-7", ""};
    QTest::newRow("down") << true << QStringList{"", "1-7", "2-6", "3-5", "4-4", ""};
  }
  void Glyphs() {
    QFETCH(bool, down);
    QFETCH(QStringList, rows);
    const QImage glyph = down ? TSpinButton::DownGlyph() : TSpinButton::UpGlyph();
    QCOMPARE(glyph.size(), QSize(9, 6));
    QCOMPARE(BlackRuns(glyph, glyph.rect()), rows);
    // Each run is solid and everything else is transparent.
    int black = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        const QRgb p = glyph.pixel(x, y);
        if (qAlpha(p) == 0) continue;
        QCOMPARE(p, qRgb(0, 0, 0));
        ++black;
      }
    QCOMPARE(black, 1 + 3 + 5 + 7);
  }

  // The up half takes the upper half of the control; each half shows its arrow centred.
  void HalvesShowTheirArrows() {
    TSpinButton spin;
    spin.resize(20, 29);
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    QCOMPARE(spin.UpButton()->geometry(), QRect(0, 0, 20, 14));
    QCOMPARE(spin.DownButton()->geometry(), QRect(0, 14, 20, 15));
    for (TSpinHalf* half : {spin.UpButton(), spin.DownButton()}) {
      const QImage shown = half->grab().toImage();
      const QRect glyphArea((half->width() - 9) / 2, (half->height() - 6) / 2, 9, 6);
      QCOMPARE(BlackRuns(shown, glyphArea), BlackRuns(half->Glyph(), half->Glyph().rect()));
      QCOMPARE(half->focusPolicy(), Qt::NoFocus);
    }
  }

  // A press clicks at once; holding repeats after 400 ms and then every 100 ms; the release
  // adds no click. The button is asked for that delay and interval, and the clicks are timed
  // from below only: coarse timers may fire up to 5% early, and on a busy machine the press's
  // own click can be recorded late, after the repeat timer has started, so the first gap gets
  // a wider margin that still tells a held delay from none.
  void HoldRepeatsClick_data() {
    QTest::addColumn<bool>("down");
    QTest::newRow("up") << false;
    QTest::newRow("down") << true;
  }
  void HoldRepeatsClick() {
    QFETCH(bool, down);
    TSpinButton spin;
    spin.resize(20, 29);
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    QElapsedTimer clock;
    QList<qint64> clicks, others;
    std::function<void()> record = [&] { clicks << clock.elapsed(); };
    std::function<void()> wrong = [&] { others << clock.elapsed(); };
    spin.OnUpClick = down ? wrong : record;
    spin.OnDownClick = down ? record : wrong;
    TSpinHalf* half = down ? spin.DownButton() : spin.UpButton();

    QVERIFY(half->autoRepeat());
    QCOMPARE(half->autoRepeatDelay(), TSpinHalf::RepeatDelay);
    QCOMPARE(half->autoRepeatInterval(), TSpinHalf::RepeatInterval);
    clock.start();
    QTest::mousePress(half, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(clicks.size() >= 4, 5000);
    QTest::mouseRelease(half, Qt::LeftButton);
    const qsizetype held = clicks.size();
    QTest::qWait(250);
    QCOMPARE(clicks.size(), held);
    QVERIFY(others.isEmpty());
    QVERIFY2(clicks[1] - clicks[0] >= 300, qPrintable(QString::number(clicks[1] - clicks[0])));
    // Measured from the press, not between clicks: under load one late click followed by an
    // on-time one would leave a short gap although the repeat keeps its period.
    for (qsizetype i = 2; i < clicks.size(); ++i)
      QVERIFY2(clicks[i] - clicks[0] >= 300 + (i - 1) * 95, qPrintable(QString::number(clicks[i] - clicks[0])));
  }
};

QTEST_MAIN(TSpinButtonTest)
#include "spin_button_test.moc"
