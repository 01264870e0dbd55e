#pragma once
#include <QObject>
#include <memory>

#include "form1.h"
#include "scene.h"

// The test scene and a fresh window on it for every test function.
class TFormFixture : public QObject {
  Q_OBJECT

 protected:
  std::shared_ptr<const TScene> Scene;
  std::unique_ptr<TForm1> Form;

  // Shows the window with the given client size; false when it did not get there.
  [[nodiscard]] bool ShowAtClientSize(int width, int height);

 private slots:
  void init();
  void cleanup();
};
