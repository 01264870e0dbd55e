// Ctrl+Page Down and Ctrl+Page Up step through the maps of the WAD the level came from; on a
// level of its own they do nothing, and Page Up/Down alone still move the eye.
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "form_fixture.h"
#include "headless_scene.h"
#include "test_wad.h"
#include "wad_maps.h"

namespace {

// The test WAD's map as E1M1, and again as E1M2 with its start moved and turned.
wad_test::TBytes TwoMapWad() {
  wad_test::TWadWriter wad = wad_test::TestWad();
  wad_test::TMapFixture second = wad_test::TestMap();
  second.Things = {{200, 100, 0, 1}};
  wad_test::AddMap(wad, "E1M2", second);
  return wad.Bytes();
}

}  // namespace

class TWadMapsTest : public TFormFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    wadPath_ = QDir(dir_.path()).filePath(QStringLiteral("two.wad")).toStdString();
    const wad_test::TBytes bytes = TwoMapWad();
    QFile file(QString::fromStdString(wadPath_));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
  }

  void CtrlPageDownAndUpStepThroughTheWadsMaps() {
    const TViewer first = StartOf("E1M1"), second = StartOf("E1M2");
    QVERIFY(first != second);
    TForm1 form(THeadlessScene::Open(wadPath_, "E1M1")->SharedScene(), first);
    form.SetWadMaps(TWadMaps(wadPath_, "e1m1", {}));
    QCOMPARE(form.Viewer, first);

    QTest::keyClick(&form, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(form.Viewer, second);
    QVERIFY(form.windowTitle().contains(QStringLiteral("E1M2")));
    // Past the last map nothing changes but the caption's note.
    QTest::keyClick(&form, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(form.Viewer, second);
    QVERIFY(form.windowTitle().contains(QStringLiteral("no next map")));

    // Home goes to the start of the map shown.
    QTest::keyClick(&form, Qt::Key_PageUp);
    QCOMPARE(form.Viewer.EyeZ, second.EyeZ + 10);
    QTest::keyClick(&form, Qt::Key_Home);
    QCOMPARE(form.Viewer, second);

    QTest::keyClick(&form, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(form.Viewer, first);
    QVERIFY(form.windowTitle().contains(QStringLiteral("E1M1")));
    QTest::keyClick(&form, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(form.Viewer, first);
  }

  // The frame shown is the new map's: the same as a window opened on it.
  void TheFrameShownIsTheNewMaps() {
    TForm1 stepped(THeadlessScene::Open(wadPath_, "E1M1")->SharedScene(), StartOf("E1M1"));
    stepped.SetWadMaps(TWadMaps(wadPath_, "E1M1", {}));
    QTest::keyClick(&stepped, Qt::Key_PageDown, Qt::ControlModifier);
    TForm1 direct(THeadlessScene::Open(wadPath_, "E1M2")->SharedScene(), StartOf("E1M2"));
    QCOMPARE(stepped.DIB.Width(), direct.DIB.Width());
    QCOMPARE(stepped.DIB.Height(), direct.DIB.Height());
    for (int y = 0; y < direct.DIB.Height(); ++y)
      QVERIFY2(std::equal(direct.DIB.Row(y), direct.DIB.Row(y) + direct.DIB.Width(), stepped.DIB.Row(y)),
               qPrintable(QStringLiteral("row %1").arg(y)));
  }

  // Walk mode stays on across maps, the eye at the new start's height above its floor.
  void WalkModeStaysOn() {
    TForm1 form(THeadlessScene::Open(wadPath_, "E1M1")->SharedScene(), StartOf("E1M1"));
    form.SetWadMaps(TWadMaps(wadPath_, "E1M1", {}));
    form.SetWalking(true);
    QTest::keyClick(&form, Qt::Key_PageDown, Qt::ControlModifier);
    QVERIFY(form.Motion->Walking());
    QCOMPARE(form.Viewer.X, StartOf("E1M2").X);
    QCOMPARE(form.Viewer.Y, StartOf("E1M2").Y);
  }

  void OnALevelNotFromAWadTheKeysDoNothing() {
    const TViewer before = Form->Viewer;
    const QString caption = Form->windowTitle();
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
      QTest::keyClick(Form.get(), key, Qt::ControlModifier);
      QCOMPARE(Form->Viewer, before);
      QCOMPARE(Form->Scene, Scene);
      QCOMPARE(Form->windowTitle(), caption);
    }
  }

  // Opening a WAD in the window shows its first map, and its maps are stepped through then.
  void OpeningAWadShowsItsFirstMap() {
    Form->OpenLevel(wadPath_);
    QCOMPARE(Form->Viewer, StartOf("E1M1"));
    QVERIFY(Form->windowTitle().contains(QStringLiteral("E1M1")));
    QTest::keyClick(Form.get(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(Form->Viewer, StartOf("E1M2"));
  }

  // Without a map's name the viewer asks for one from the WAD's list: the map picked, or
  // nothing when the list is cancelled; a single map is not asked about.
  void ThePickerOffersTheWadsMaps() {
    const std::vector<std::string> names = TWadMaps(wadPath_, "", {}).Names();
    QCOMPARE(names, (std::vector<std::string>{"E1M1", "E1M2"}));
    QStringList offered;
    const auto answer = [&](bool accept) {
      QTimer::singleShot(0, [&offered, accept] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        offered = dialog->comboBoxItems();
        dialog->setTextValue(QStringLiteral("E1M2"));
        accept ? dialog->accept() : dialog->reject();
      });
    };
    answer(true);
    QCOMPARE(PickMap(names), std::optional<std::string>("E1M2"));
    QCOMPARE(offered, (QStringList{QStringLiteral("E1M1"), QStringLiteral("E1M2")}));
    answer(false);
    QCOMPARE(PickMap(names), std::optional<std::string>());
    QCOMPARE(PickMap({"MAP01"}), std::optional<std::string>("MAP01"));
  }

  void AFileThatCannotBeOpenedLeavesTheLevelShown() {
    const TViewer before = Form->Viewer;
    QVERIFY_THROWS_EXCEPTION(std::exception, Form->OpenLevel(dir_.filePath(QStringLiteral("missing.wad")).toStdString()));
    QCOMPARE(Form->Scene, Scene);
    QCOMPARE(Form->Viewer, before);
  }

 private:
  TViewer StartOf(const std::string& map) const { return THeadlessScene::Open(wadPath_, map)->SharedScene()->Level.Start; }

  QTemporaryDir dir_;
  std::string wadPath_;
};

QTEST_MAIN(TWadMapsTest)
#include "wad_maps_test.moc"
