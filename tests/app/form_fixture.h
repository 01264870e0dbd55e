#pragma once
#include <QObject>
#include <memory>

#include "form1.h"
#include "world.h"

// A fresh test world and its window for every test function.
class TFormFixture : public QObject {
  Q_OBJECT

 protected:
  std::unique_ptr<TWorld> World;
  std::unique_ptr<TForm1> Form;

  // Shows the window with the given client size; false when it did not get there.
  [[nodiscard]] bool ShowAtClientSize(int width, int height);

 private slots:
  void init();
  void cleanup();
};
