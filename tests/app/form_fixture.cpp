#include "form_fixture.h"

#include <QGuiApplication>
#include <QTest>

#include "test_world.h"

void TFormFixture::init() {
  World = MakeTestWorld();
  Form = std::make_unique<TForm1>(*World);
}

void TFormFixture::cleanup() {
  Form.reset();
  World.reset();
  // Every loop gives the cursor back, whichever way it ended.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

bool TFormFixture::ShowAtClientSize(int width, int height) {
  Form->resize(width, height);
  Form->show();
  if (!QTest::qWaitForWindowExposed(Form.get())) return false;
  return QTest::qWaitFor([&] { return Form->size() == QSize(width, height); });
}
