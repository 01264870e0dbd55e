#pragma once
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "dib256.h"
#include "panel.h"
#include "renderer.h"
#include "spin_button.h"
#include "world.h"

class QPainter;

inline constexpr const char* kFormCaption = "Orvane 2 VRAX";
inline constexpr const char* kPanelCaption = "Use Left click to move and Right click to look around !";

// The viewer's main window: the picture centred below a panel with a usage hint and the
// eye-height arrows. The window owns the frame buffer and a renderer that draws into it, and
// moves the viewer of the world it was given.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Design layout. The outer size 435 x 300 of the design leaves this client area inside
  // a 4-pixel frame on every side and a 19-pixel caption bar.
  static constexpr int kLeft = 200, kTop = 108;
  static constexpr int kClientWidth = 427, kClientHeight = 273;
  static constexpr int kPanelHeight = 41;
  static constexpr int kSpinWidth = 20;
  // Keyboard steps.
  static constexpr int32_t kWalkStep = 16;     // level units along the heading
  static constexpr int kCaptionNoteMs = 3000;  // how long the caption tells of a saved frame

  explicit TForm1(TWorld& world, QWidget* parent = nullptr);

  TWorld& World;
  TPanel* Panel1;
  TSpinButton* SpinButton1;
  TDIB256 DIB;
  TRenderer Renderer;

  // Navigation state.
  bool Tracking = false;
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  int32_t PressHeading = 0;

  int32_t ClientWidth() const { return width(); }
  int32_t ClientHeight() const { return height(); }
  // Where FormPaint puts the picture's top-left corner, in client coordinates.
  QPoint PictureOrigin() const;

  // Handlers.
  void FormCreate();
  void FormPaint(QPainter& painter);
  void FormResize();
  void FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y);
  void FormMouseUp();
  void FormMouseMove(int32_t x, int32_t y);
  void SpinButton1DownClick();
  void SpinButton1UpClick();

  // Keyboard extras.
  void WalkAlongHeading(int32_t distance);
  void Turn(int step);
  // Writes the current frame to the first unused o2vrax-NNNN.png of the working directory
  // and returns what it did, in words for the caption.
  QString SaveFrame();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  void RunLoop(void (TForm1::*pass)());
  void MoveLoop();
  void LookLoop();
  void MovePass();
  void LookPass();
  // Renders a frame and paints it at once.
  void RenderAndShow();
  void MoveAlongHeading(int32_t distance);
  void NoteInCaption(const QString& note);

  QImage PaintCache_;   // the converted picture, reused from paint to paint
  QTimer CaptionNote_;  // puts the caption back after a note
  bool Closed_ = false;
};
