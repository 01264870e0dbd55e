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
#include <optional>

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
#include "viewer_input.h"
#include "walk_session.h"
#include "wad_maps.h"

class QPainter;

// A heading in degrees, 0 to 357.2, clockwise (towards +X) from the heading 0 (+Y).
double HeadingDegrees(uint8_t heading);

inline constexpr const char* kFormCaption = "Orvane 2 VRAX";
inline constexpr const char* kPanelCaption = "Use Left click to move and Right click to look around !";

// The viewer's main window: the picture centred below a panel with a usage hint and the
// eye-height arrows. The window shares the scene it was given, owns the frame buffer and a
// renderer that draws into it, and holds the viewer: the only one in the program that moves.
// The window itself does the layout, the painting, the caption, fit, fill and fullscreen and
// the keys that do one thing; its Input turns the mouse loops and the walking keys into
// motion requests, and its Walks record and play walks.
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

  // The level shown; ShowScene replaces it together with what is built over it.
  std::shared_ptr<const TScene> Scene;
  TViewer Viewer;
  TPanel* Panel1;
  TSpinButton* SpinButton1;
  THelpOverlay* HelpOverlay;  // the keys and the mouse over everything while F1 shows them
  TDIB256 DIB;
  // Built over the level; they hold references into it, so a new level builds them anew.
  std::optional<TRenderer> Renderer;
  std::optional<TViewerMotion> Motion;
  std::optional<TAutomapOverlay> Automap;
  TViewerInput Input;
  TWalkSession Walks;
  // Runs after every pass has shown its frame, in the mouse loops and for held keys.
  std::function<void()> OnPass;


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

  // Shows another level: a new renderer, motion and map of walls seen are built over it, and
  // the viewer goes to its start. Walk mode and the map's settings stay; a walk playing or
  // being recorded stops, since it belongs to the level left. `title` names the level in the
  // caption (empty: none).
  void ShowScene(std::shared_ptr<const TScene> scene, const QString& title);
  // The WAD the level came from, for Ctrl+Page Down and Ctrl+Page Up; without one those keys
  // do nothing.
  void SetWadMaps(std::optional<TWadMaps> maps) { WadMaps_ = std::move(maps); }
  // Names the level in the caption (empty: none).
  void SetLevelTitle(const QString& title);
  // Shows the map `step` places on in the WAD; false when there is no WAD or no map there.
  bool StepWadMap(int step);
  // Opens a WAD (its first map), a level file or a level directory in place of the level
  // shown. Throws what opening throws, the level shown staying as it was.
  void OpenLevel(const std::string& path);

  // The caption without its passing notes: what is being recorded or played.
  QString BaseCaption() const;
  void RefreshCaption();
  // Shows a note in the caption for a few seconds.
  void NoteInCaption(const QString& note);
  // Places the viewer where another hand says (a playback, Home) and shows it.
  void ShowViewer(const TViewer& viewer);
  TPassClock& Clock() const { return Input.Clock(); }
  // Renders a frame and paints it at once.
  void RenderAndShow();
  // Counts a pass that started at `start` for the readout's rate.
  void NotePass(int64_t start);
  // What the frame shown last tells the mouse loops.
  const TFrameResult& LastFrame() const { return LastFrame_; }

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
  bool CommandKey(int key, Qt::KeyboardModifiers modifiers);
  int PanelBottom() const;
  void PaintReadout(QPainter& painter) const;
  void RaiseEye(int32_t dz);
  QRect AutomapArea() const;

  QImage PaintCache_;   // the converted picture, reused from paint to paint
  void BuildOverScene();
  void StepWadMapNoted(int step);
  void ChooseAndOpenLevel();

  TViewer StartView_;
  std::optional<TWadMaps> WadMaps_;
  QString LevelTitle_;  // the map's name in the caption, when it has one
  TSavePlaces SavePlaces_;
  TFrameResult LastFrame_;  // what the frame shown last tells the mouse loop
  TScaleMode ScaleMode_ = TScaleMode::Actual;
  bool SmoothFill_ = false;
  bool ReadoutShown_ = false;
  bool HelpShown_ = false;
  std::array<int64_t, 32> PassStarts_{};  // the latest passes' start times, a ring
  int64_t Passes_ = 0;
  int64_t FrameNs_ = 0;  // how long the last frame took to render
  QTimer CaptionNote_;  // puts the caption back after a note
  bool Closed_ = false;
};
