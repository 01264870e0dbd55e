#pragma once
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "automap_overlay.h"
#include "command_line.h"
#include "dib256.h"
#include "navigation_passes.h"
#include "pass_clock.h"
#include "panel.h"
#include "help_overlay.h"
#include "picture_layout.h"
#include "save_places.h"
#include "renderer.h"
#include "spin_button.h"
#include "viewer_motion.h"
#include "scene.h"
#include "viewer.h"
#include "walk_file.h"

class QPainter;

// A heading in degrees, 0 to 357.2, clockwise (towards +X) from the heading 0 (+Y).
double HeadingDegrees(uint8_t heading);

inline constexpr const char* kFormCaption = "Orvane 2 VRAX";
inline constexpr const char* kPanelCaption = "Use Left click to move and Right click to look around !";

// The viewer's main window: the picture centred below a panel with a usage hint and the
// eye-height arrows. The window shares the scene it was given, owns the frame buffer and a
// renderer that draws into it, and holds the viewer: the only one in the program that moves.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Design layout. The outer size 435 x 300 of the design leaves this client area inside
  // a 4-pixel frame on every side and a 19-pixel caption bar.
  static constexpr int kLeft = 200, kTop = 108;
  static constexpr int kClientWidth = 427, kClientHeight = 273;
  static constexpr int kPanelHeight = 41;
  static constexpr int kSpinWidth = 20;
  static constexpr int kCaptionNoteMs = 3000;  // how long the caption tells of a saved frame

  // The viewer starts at `start`.
  TForm1(std::shared_ptr<const TScene> scene, const TViewer& start, QWidget* parent = nullptr);

  const std::shared_ptr<const TScene> Scene;
  TViewer Viewer;
  TPanel* Panel1;
  TSpinButton* SpinButton1;
  THelpOverlay* HelpOverlay;  // the keys and the mouse over everything while F1 shows them
  TDIB256 DIB;
  TRenderer Renderer;
  TViewerMotion Motion;
  TAutomapOverlay Automap;
  // Runs after every pass has shown its frame, in the mouse loops and for held keys.
  std::function<void()> OnPass;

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

  // Pacing: a pass starts at most once per period of 1 / rate seconds; rate 0 runs passes
  // back to back. The clock is the machine's unless a test gives one (nullptr: back to it).
  void SetPassRate(int passesPerSecond);
  int PassRate() const { return PassRate_; }
  void SetClock(TPassClock* clock);
  // The mouse loops' speed: 1 keeps the loops' own rule; others scale the walking distance,
  // the turn and the look, within 0.1 to 10.
  void SetMouseSpeed(double speed);
  double MouseSpeed() const { return MouseSpeed_; }
  // One pass of the held keys: moves for the time since the last one. Run by a timer while
  // keys are held.
  void HeldKeysPass();

  // The picture: at its own size centred below the panel (1x), fitted below the panel at the
  // largest whole multiple (fit), or filling it at any factor with its aspect kept (fill).
  // Fullscreen shows it without the panel, and fills the screen unless fit mode is on. F goes
  // 1x, fit, fill.
  enum class TScaleMode { Actual, Fit, Fill };
  TScaleMode ScaleMode() const { return ScaleMode_; }
  void SetScaleMode(TScaleMode mode);
  void CycleScaleMode();
  bool FitMode() const { return ScaleMode_ == TScaleMode::Fit; }
  void SetFitMode(bool on) { SetScaleMode(on ? TScaleMode::Fit : TScaleMode::Actual); }
  // Fill mode draws smoothly scaled, or with the nearest picture pixel (the default).
  bool SmoothFill() const { return SmoothFill_; }
  void SetSmoothFill(bool on);
  void SetFullscreen(bool on);
  TScaleMode ShownScaleMode() const;
  bool Fitted() const { return ShownScaleMode() != TScaleMode::Actual; }
  QRect PictureRect() const;

  // The readout over the window: rate, frame time and view. Never drawn into the frame buffer.
  bool ReadoutShown() const { return ReadoutShown_; }
  void SetReadoutShown(bool on);
  QStringList ReadoutLines() const;
  double PassesPerSecond() const;

  // The help over the window: the keys and the mouse. Never drawn into the frame buffer.
  bool HelpShown() const { return HelpShown_; }
  void SetHelpShown(bool on);

  void SetWalking(bool on);
  TViewer CurrentView() const;
  // Home goes back to the start view: the level's own start unless the program says another.
  void SetStartView(const TViewer& view) { StartView_ = view; }
  void ReturnToStart();
  // Puts the view on the clipboard and standard output as X,Y,Z,HEADING,SHIFT; returns it.
  QString CopyView();

  // The automap over the window: Tab shows it; with it shown, F follows the viewer or not,
  // the arrows pan while it does not, + and - or the wheel zoom and M shows unseen walls.
  // False when the key is none of these here.
  bool AutomapKey(int key, Qt::KeyboardModifiers modifiers);

  // Recorded walks. A recording takes every pass shown from its start on, flushed to disk
  // once a second; F9 starts one into the next free o2vrax-walk-NNNN.txt and stops it.
  void StartRecording(std::unique_ptr<TWalkRecorder> recorder);
  QString ToggleRecording();
  // Finishes the recording; returns what it did, in words for the caption, and whether the
  // walk was saved.
  QString StopRecording(bool* saved = nullptr);
  bool Recording() const { return Recorder_ != nullptr; }
  // Playback shows the walk's passes at its pass rate; Space pauses, ',' and '.' step while
  // paused, and a mouse press or a walking key takes over.
  void StartPlayback(TWalk walk, const QString& name);
  bool Playing() const { return Playing_; }
  bool PlaybackPaused() const { return Paused_; }
  int64_t PlaybackPass() const { return PlayPass_; }
  void SetPlaybackPaused(bool paused);
  void StepPlayback(int delta);
  void StopPlayback(const QString& why);
  // Shows the pass that is due by now; run by the playback timer.
  void PlaybackTick();
  // The caption without its passing notes: what is being recorded or played.
  QString BaseCaption() const;

  // Writes the current frame to the first unused o2vrax-NNNN.png of the pictures' place and
  // returns what it did, in words for the caption, naming where the file went.
  QString SaveFrame();
  // Where F12's pictures and F9's walks go: the working directory unless the program says.
  void SetSavePlaces(const TSavePlaces& places) { SavePlaces_ = places; }
  const TSavePlaces& SavePlaces() const { return SavePlaces_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Tab belongs to the automap, not to moving the focus between the controls.
  bool focusNextPrevChild(bool next) override;

 private:
  void BuildLayout();
  static bool KeyAction(int key, Qt::KeyboardModifiers modifiers, TKeyAction& action);
  bool CommandKey(int key, Qt::KeyboardModifiers modifiers);
  void PressHeldKey(int key, TKeyAction action);
  void ReleaseHeldKey(int key, uint64_t timestamp);
  void PressOrRepeat(int key, TKeyAction action, uint64_t timestamp);
  void ScheduleHeldKeysPass(int64_t now);
  void RunLoop(void (TForm1::*pass)());
  void WaitForNextPass(int64_t passStart);
  void NotePass(int64_t start);
  void EndPass(int64_t start, double seconds);
  double NominalPassSeconds() const;
  int64_t PeriodNs() const;
  int PanelBottom() const;
  void PaintReadout(QPainter& painter) const;
  void MoveLoop();
  void LookLoop();
  void MovePass();
  void LookPass();
  // Renders a frame and paints it at once.
  void RenderAndShow();
  void RaiseEye(int32_t dz);
  void NoteInCaption(const QString& note);
  void ConnectWalkTimers();
  bool PlaybackKey(int key);
  void ShowPass(int64_t pass);
  QRect AutomapArea() const;

  QImage PaintCache_;   // the converted picture, reused from paint to paint
  TViewer StartView_;
  TSavePlaces SavePlaces_;
  TFrameResult LastFrame_;  // what the frame shown last tells the mouse loop
  TSteadyPassClock SteadyClock_;
  TPassClock* Clock_ = &SteadyClock_;
  int PassRate_ = kDefaultPassRate;
  double MouseSpeed_ = 1;
  QHash<int, TKeyAction> HeldKeys_;  // by key
  QHash<int, uint64_t> LastRelease_;  // when each key last went up, in the platform's time
  bool Running_ = false;             // Shift is down
  QTimer KeyTimer_;
  int64_t LastKeyPass_ = 0;
  int64_t KeyPassDue_ = 0;  // when the running held-keys pass was due
  TScaleMode ScaleMode_ = TScaleMode::Actual;
  bool SmoothFill_ = false;
  bool ReadoutShown_ = false;
  bool HelpShown_ = false;
  std::array<int64_t, 32> PassStarts_{};  // the latest passes' start times, a ring
  int64_t Passes_ = 0;
  int64_t FrameNs_ = 0;  // how long the last frame took to render
  QTimer CaptionNote_;  // puts the caption back after a note
  bool Closed_ = false;
  std::unique_ptr<TWalkRecorder> Recorder_;
  QString RecordName_;
  QTimer RecordFlush_;
  TWalk Walk_;
  QString WalkName_;
  bool Playing_ = false, Paused_ = false;
  int64_t PlayPass_ = 0;                         // the pass shown last
  int64_t PlayFromPass_ = 0, PlayFromNs_ = 0;  // where the clock of the playback started
  QTimer PlayTimer_;
};
