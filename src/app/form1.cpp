/*
 * Builds the main window, lays it out and paints it, and swaps the level under it. A change of
 * view goes through RenderAndShow(), which renders the viewer into the frame buffer, tells the
 * walk session and paints at once; changes of scale or size only ask for a repaint of the frame
 * already there. Renderer, motion and automap refer to the current scene, so a new level must
 * rebuild them before the next frame. Saved pictures are drawn from the frame buffer, without the
 * overlays.
 */
#include "form1.h"

#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

#include "atomic_file.h"
#include "errors.h"
#include "help_overlay.h"
#include "painter_dc.h"
#include "view_text.h"

// BuildOverScene() must come before FormCreate(), which already renders the first frame. The spin
// button is made after the panel because it is the panel's child.
TForm1::TForm1(std::shared_ptr<const TScene> scene, const TViewer& start, QWidget* parent)
    : QWidget(parent),
      Scene(std::move(scene)),
      Viewer(start),
      Panel1(new TPanel(this)),
      SpinButton1(new TSpinButton(Panel1)),
      HelpOverlay(new THelpOverlay(this)),
      Input(*this),
      Walks(*this),
      StartView_(start) {
  BuildOverScene();
  BuildLayout();
  FormCreate();
}

// The automap owns the array of seen flags, so a new automap means new storage. The renderer has
// to be given the new pointer each time, or it would go on writing into the array just freed.
void TForm1::BuildOverScene() {
  Renderer.emplace(*Scene, DIB);
  Motion.emplace(Scene->Level);
  Automap.emplace(Scene->Level, Scene->Things, Viewer);
  Renderer->SeenFlags = Automap->SeenFlags();
}

// The walk is stopped and the keys released while the old level is still in place. The settings
// are then read out, because they live in the objects that BuildOverScene() replaces.
void TForm1::ShowScene(std::shared_ptr<const TScene> scene, const QString& title) {
  Walks.StopPlayback(QStringLiteral("stopped"));
  if (Walks.Recording()) Walks.StopRecording();
  Input.ReleaseAllKeys();
  const bool walking = Motion->Walking();
  const bool shown = Automap->Shown(), unseen = Automap->ShowsUnseen(), following = Automap->Following();
  const bool things = Automap->ShowsThings();
  const int zoom = Automap->Zoom();
  // This may free the old scene. Until BuildOverScene() has run, the old renderer, motion and
  // automap must not be used, since they refer to it.
  Scene = std::move(scene);
  Viewer = Scene->Level.Start;
  StartView_ = Viewer;
  BuildOverScene();
  Automap->SetShown(shown);
  Automap->SetShowsUnseen(unseen);
  Automap->SetShowsThings(things);
  Automap->SetFollowing(following);
  Automap->SetZoom(zoom);
  MakeFrameBuffer(*Scene, DIB);
  // SetWalking() returns the viewer to go on with, so its result has to be stored before the first
  // frame is rendered.
  if (walking) Viewer = Motion->SetWalking(Viewer, true);
  SetLevelTitle(title);
  RenderAndShow();
}

void TForm1::SetLevelTitle(const QString& title) {
  LevelTitle_ = title;
  RefreshCaption();
}

// The level on screen is touched only once the next map has opened, so a failed step changes
// nothing in the window.
bool TForm1::StepWadMap(int step) {
  if (!WadMaps_) return false;
  std::shared_ptr<const TScene> next = WadMaps_->OpenStep(step);
  if (!next) return false;
  ShowScene(std::move(next), QString::fromStdString(WadMaps_->CurrentName()));
  return true;
}

void TForm1::BuildLayout() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kFormCaption));
  QFont font(QStringLiteral("MS Sans Serif"));
  // A size in pixels, not points, keeps the text in proportion to the layout's fixed pixel sizes
  // on screens of other densities.
  font.setPixelSize(11);
  setFont(font);
  // Moves are followed with or without a button held, so a press starts from where the
  // pointer last was.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);

  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->Caption = QString::fromLatin1(kPanelCaption);
  Panel1->setGeometry(0, 0, kClientWidth, kPanelHeight);

  SpinButton1->setObjectName(QStringLiteral("SpinButton1"));
  SpinButton1->resize(kSpinWidth, kPanelHeight - 2 * Panel1->Inset());
  Panel1->AlignRight(SpinButton1);
  SpinButton1->OnUpClick = [this] { SpinButton1UpClick(); };
  SpinButton1->OnDownClick = [this] { SpinButton1DownClick(); };

  resize(kClientWidth, kClientHeight);
  move(kLeft, kTop);


  CaptionNote_.setSingleShot(true);
  connect(&CaptionNote_, &QTimer::timeout, this, &TForm1::RefreshCaption);
}

// Nothing is painted yet, but the frame is rendered now so that the first paint has a picture and
// LastFrame() has a result.
void TForm1::FormCreate() {
  MakeFrameBuffer(*Scene, DIB);
  LastFrame_ = Renderer->RenderView(Viewer);
}

// For a 320 x 200 picture in the 427 x 273 client area under the 41-pixel panel, x is 107 / 2 = 53
// and y is 32 / 2 + 41 = 57. A picture larger than its place gets a smaller or negative origin and
// is cut at the edges.
QPoint TForm1::PictureOrigin() const {
  const int32_t panel = Panel1->height();
  return {(ClientWidth() - DIB.Width()) / 2, (ClientHeight() - panel - DIB.Height()) / 2 + panel};
}

int TForm1::PanelBottom() const { return Panel1->isHidden() ? 0 : Panel1->height(); }

QRect TForm1::PictureRect() const {
  const QSize picture(DIB.Width(), DIB.Height());
  if (!Fitted()) return QRect(PictureOrigin(), picture);
  const int top = PanelBottom();
  const QRect area(0, top, ClientWidth(), ClientHeight() - top);
  return (ShownScaleMode() == TScaleMode::Fill ? FillPicture(picture, area) : FitPicture(picture, area)).Target;
}

// Only the mode shown changes in fullscreen. ScaleMode_ keeps Actual, so leaving fullscreen brings
// back the 1x picture.
TForm1::TScaleMode TForm1::ShownScaleMode() const {
  return isFullScreen() && ScaleMode_ == TScaleMode::Actual ? TScaleMode::Fill : ScaleMode_;
}

// Fitted or filled, the picture sits in black bars; whole multiples are drawn pixel for pixel,
// and a picture larger than its place is scaled down smoothly so that none of it is lost. A
// filled picture is drawn with the nearest pixel or smoothly, as the setting says.
void TForm1::FormPaint(QPainter& painter) {
  TPainterDC dc(painter, PaintCache_);
  if (!Fitted()) {
    const QPoint origin = PictureOrigin();
    DIB.Draw(dc, origin.x(), origin.y());
    return;
  }
  const int top = PanelBottom();
  const QRect target = PictureRect();
  painter.fillRect(QRect(0, top, ClientWidth(), ClientHeight() - top), Qt::black);
  // A window with no room below the panel gives an empty target, and scaling by zero would leave
  // the painter without a usable transform.
  if (target.isEmpty()) return;
  painter.save();
  // Moving comes before scaling so that the offset stays in window pixels. A picture 320 wide in a
  // target 640 wide is then drawn at (0, 0) with factor 2.
  painter.translate(target.topLeft());
  painter.scale(double(target.width()) / DIB.Width(), double(target.height()) / DIB.Height());
  const bool smooth = ShownScaleMode() == TScaleMode::Fill ? SmoothFill_ : target.width() < DIB.Width();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  DIB.Draw(dc, 0, 0);
  painter.restore();
}

void TForm1::SetScaleMode(TScaleMode mode) {
  ScaleMode_ = mode;
  update();
}

void TForm1::CycleScaleMode() {
  // Indexed by the current mode, in the order the enum declares them: Actual leads to Fit, Fit to
  // Fill, Fill to Actual. Reordering TScaleMode would break the cycle.
  static constexpr TScaleMode kNext[] = {TScaleMode::Fit, TScaleMode::Fill, TScaleMode::Actual};
  SetScaleMode(kNext[static_cast<int>(ScaleMode_)]);
}

void TForm1::SetSmoothFill(bool on) {
  SmoothFill_ = on;
  update();
}

void TForm1::SetFullscreen(bool on) {
  if (on)
    showFullScreen();
  else
    showNormal();
}

// Fullscreen shows the picture alone.
void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    // Following the window's state here, not in SetFullscreen(), also covers changes made through
    // the window system.
    Panel1->setHidden(isFullScreen());
    update();
  }
  QWidget::changeEvent(event);
}

// The help may cover the panel too: the whole list matters more than the hint.
void TForm1::SetHelpShown(bool on) {
  HelpShown_ = on;
  HelpOverlay->setGeometry(rect());
  HelpOverlay->setVisible(on);
  if (on) HelpOverlay->raise();
}

void TForm1::SetWalking(bool on) {
  Viewer = Motion->SetWalking(Viewer, on);
  RenderAndShow();
}

TViewer TForm1::CurrentView() const { return Viewer; }

QString TForm1::CopyView() {
  const std::string text = FormatView(CurrentView());
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  std::printf("%s\n", text.c_str());
  // Standard output may be a pipe, which is buffered; flushing hands the line to its reader at
  // once.
  std::fflush(stdout);
  return QString::fromStdString(text);
}

// The picture is re-centred by the next paint; a resize never renders.
void TForm1::FormResize() { update(); }

// Later layers cover earlier ones: picture, map, readout. The panel and the help are child
// widgets, which Qt paints above all of these.
void TForm1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FormPaint(painter);
  if (Automap->Shown()) Automap->Paint(painter, AutomapArea());
  if (ReadoutShown_) PaintReadout(painter);
}

void TForm1::resizeEvent(QResizeEvent*) {
  Panel1->setGeometry(0, 0, width(), kPanelHeight);
  HelpOverlay->setGeometry(rect());
  FormResize();
}

void TForm1::showEvent(QShowEvent*) { Closed_ = false; }

// A navigation loop ends only when its button is released, and a closed window gets no
// more releases: closing ends every running loop so that the program can exit.
void TForm1::closeEvent(QCloseEvent* event) {
  Closed_ = true;
  Input.Tracking = false;
  Walks.StopPlayback(QStringLiteral("stopped"));
  event->accept();
}

// The time measured covers rendering alone, not painting. repaint() paints before it returns, so
// each frame reaches the window even when the caller renders the next one straight away; update()
// would merge them.
void TForm1::RenderAndShow() {
  const int64_t start = Clock().Now();
  LastFrame_ = Renderer->RenderView(Viewer);
  FrameNs_ = Clock().Now() - start;
  Walks.Observe(Viewer);
  repaint();
}

// Takes the lowest free number, so a gap left by a deleted picture is filled first: with 0001 and
// 0003 present, the next is o2vrax-0002.png.
QString TForm1::SaveFrame() {
  if (!MakeSavePlace(SavePlaces_.Pictures)) return QStringLiteral("not saved: cannot make ") + SavePlaces_.Pictures;
  const QDir place(SavePlaces_.Pictures);
  QString name;
  for (int n = 1; n <= 9999 && name.isEmpty(); ++n) {
    const QString candidate = place.filePath(QStringLiteral("o2vrax-%1.png").arg(n, 4, 10, QLatin1Char('0')));
    if (!QFileInfo::exists(candidate)) name = candidate;
  }
  if (name.isEmpty()) return QStringLiteral("not saved: o2vrax-0001.png to o2vrax-9999.png all exist");
  QImage frame(DIB.Width(), DIB.Height(), QImage::Format_RGB32);
  QImage converted;
  {
    // The inner block ends the painter before the image is encoded. The drawing is at the frame
    // buffer's own size, whatever the window's scale mode.
    QPainter painter(&frame);
    TPainterDC dc(painter, converted);
    DIB.Draw(dc, 0, 0);
  }
  QByteArray png;
  QBuffer buffer(&png);
  // Encoding into memory first means that a failure here has not yet touched the disk.
  if (!frame.save(&buffer, "PNG")) return QStringLiteral("could not encode ") + name;
  try {
    WriteFileAtomically(QFile::encodeName(name).toStdString(), png.constData(), static_cast<size_t>(png.size()));
  } catch (const EInOutError&) {
    // The error becomes a caption text, so a full or read-only disk does not end the session.
    return QStringLiteral("could not write ") + ShownPath(name);
  }
  return QStringLiteral("saved ") + ShownPath(name);
}

QString TForm1::BaseCaption() const {
  const QString level = LevelTitle_.isEmpty() ? QString() : QStringLiteral(" - ") + LevelTitle_;
  return QString::fromLatin1(kFormCaption) + level + Walks.CaptionPart();
}

void TForm1::RefreshCaption() { setWindowTitle(BaseCaption()); }

void TForm1::ShowViewer(const TViewer& viewer) {
  Viewer = viewer;
  RenderAndShow();
}

void TForm1::NoteInCaption(const QString& note) {
  setWindowTitle(BaseCaption() + QStringLiteral(" - ") + note);
  // Starting a timer that is already running restarts it, so a second note gets its full 3000 ms
  // and is not cut short by the first one's end.
  CaptionNote_.start(kCaptionNoteMs);
}
