/*
 * Gives each test function a new scene and window and takes them down afterwards, the window
 * first.
 */
#include "form_fixture.h"

#include <QGuiApplication>
#include <QTest>

#include "test_scene.h"

void TFormFixture::init() {
  Scene = MakeTestScene();
  Form = std::make_unique<TForm1>(Scene, Scene->Level.Start);
}

void TFormFixture::cleanup() {
  Form.reset();
  Scene.reset();
  // Every loop gives the cursor back, whichever way it ended.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

bool TFormFixture::ShowAtClientSize(int width, int height) {
  Form->resize(width, height);
  Form->show();
  if (!QTest::qWaitForWindowExposed(Form.get())) return false;
  // Exposure alone does not prove that the requested size has been applied, so that is waited for
  // too.
  return QTest::qWaitFor([&] { return Form->size() == QSize(width, height); });
}
