#include "form1.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

#include "atomic_file.h"
#include "errors.h"
#include "painter_dc.h"

TForm1::TForm1(TWorld& world, QWidget* parent)
    : QWidget(parent),
      World(world),
      Panel1(new TPanel(this)),
      SpinButton1(new TSpinButton(Panel1)),
      Renderer(world, DIB) {
  BuildLayout();
  FormCreate();
}

void TForm1::BuildLayout() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kFormCaption));
  QFont font(QStringLiteral("MS Sans Serif"));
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
  connect(&CaptionNote_, &QTimer::timeout, this, [this] { setWindowTitle(QString::fromLatin1(kFormCaption)); });
}

void TForm1::FormCreate() {
  DIB.SetWidth(kScreenWidth);
  DIB.SetHeight(kScreenHeight);
  SetSixBitColors(DIB, World.Palette.data());
  DIB.ApplyPalette();
  Renderer.RenderView();
}

QPoint TForm1::PictureOrigin() const {
  const int32_t panel = Panel1->height();
  return {(ClientWidth() - DIB.Width()) / 2, (ClientHeight() - panel - DIB.Height()) / 2 + panel};
}

void TForm1::FormPaint(QPainter& painter) {
  const QPoint origin = PictureOrigin();
  TPainterDC dc(painter, PaintCache_);
  DIB.Draw(dc, origin.x(), origin.y());
}

// The picture is re-centred by the next paint; a resize never renders.
void TForm1::FormResize() { update(); }

void TForm1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FormPaint(painter);
}

void TForm1::resizeEvent(QResizeEvent*) {
  Panel1->setGeometry(0, 0, width(), kPanelHeight);
  FormResize();
}

void TForm1::showEvent(QShowEvent*) { Closed_ = false; }

// A navigation loop ends only when its button is released, and a closed window gets no
// more releases: closing ends every running loop so that the program can exit.
void TForm1::closeEvent(QCloseEvent* event) {
  Closed_ = true;
  Tracking = false;
  event->accept();
}

void TForm1::RenderAndShow() {
  Renderer.RenderView();
  repaint();
}

QString TForm1::SaveFrame() {
  QString name;
  for (int n = 1; n <= 9999 && name.isEmpty(); ++n) {
    const QString candidate = QStringLiteral("o2vrax-%1.png").arg(n, 4, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(candidate)) name = candidate;
  }
  if (name.isEmpty()) return QStringLiteral("not saved: o2vrax-0001.png to o2vrax-9999.png all exist");
  QImage frame(DIB.Width(), DIB.Height(), QImage::Format_RGB32);
  QImage converted;
  {
    QPainter painter(&frame);
    TPainterDC dc(painter, converted);
    DIB.Draw(dc, 0, 0);
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!frame.save(&buffer, "PNG")) return QStringLiteral("could not encode ") + name;
  try {
    WriteFileAtomically(name.toStdString(), png.constData(), static_cast<size_t>(png.size()));
  } catch (const EInOutError&) {
    return QStringLiteral("could not write ") + name;
  }
  return QStringLiteral("saved ") + name;
}

void TForm1::NoteInCaption(const QString& note) {
  setWindowTitle(QString::fromLatin1(kFormCaption) + QStringLiteral(" - ") + note);
  CaptionNote_.start(kCaptionNoteMs);
}
