/*
 * Records the viewers a window shows and plays walks back through the same window. While a
 * recorder is held, observed viewers go into it and a timer flushes them; stopping finishes the
 * file. Playback works out the due pass from the time elapsed since a starting point, not by
 * counting timer ticks, so a late tick skips passes instead of slowing the walk.
 */
#include "walk_session.h"

#include <QFile>
#include <algorithm>

#include "form1.h"
#include "save_places.h"

namespace {
constexpr int kFlushMs = 1000;
}

TWalkSession::TWalkSession(TForm1& window) : Window_(window) {
  connect(&RecordFlush_, &QTimer::timeout, this, [this] {
    if (!Recorder_) return;
    try {
      Recorder_->Flush();
    } catch (const EWalkError& e) {
      // What was flushed stays in the temporary file beside the destination.
      Recorder_.reset();
      // With the recorder gone there is nothing left to flush, and later viewers are ignored by
      // Observe.
      RecordFlush_.stop();
      Window_.NoteInCaption(QString::fromStdString(e.what()));
    }
  });
  PlayTimer_.setTimerType(Qt::PreciseTimer);
  connect(&PlayTimer_, &QTimer::timeout, this, &TWalkSession::PlaybackTick);
}

// The window's own clock, so a clock put in its place for the passes drives playback as well.
int64_t TWalkSession::Now() const { return Window_.Clock().Now(); }

void TWalkSession::Observe(const TViewer& shown) {
  if (Recorder_) Recorder_->Add(shown);
}

void TWalkSession::StartRecording(std::unique_ptr<TWalkRecorder> recorder) {
  Recorder_ = std::move(recorder);
  RecordName_ = ShownPath(QFile::decodeName(Recorder_->File().c_str()));
  // The walk starts where the viewer stands.
  Recorder_->Add(Window_.CurrentView());
  RecordFlush_.start(kFlushMs);
  Window_.RefreshCaption();
}

QString TWalkSession::ToggleRecording() {
  if (Recorder_) return StopRecording();
  const QString place = Window_.SavePlaces().Walks;
  if (!MakeSavePlace(place)) return QStringLiteral("not recording: cannot make ") + place;
  const std::string file = NextFreeWalkFile(QFile::encodeName(place).toStdString());
  if (file.empty()) return QStringLiteral("not recording: o2vrax-walk-0000.txt to o2vrax-walk-9999.txt all exist");
  try {
    StartRecording(std::make_unique<TWalkRecorder>(file, WalkLevelName(Window_.Scene->LevelName), Window_.Input.PassRate()));
  } catch (const EWalkError& e) {
    return QStringLiteral("not recording: ") + QString::fromStdString(e.what());
  }
  return QStringLiteral("recording started");
}

QString TWalkSession::StopRecording(bool* saved) {
  if (saved) *saved = false;
  if (!Recorder_) return {};
  RecordFlush_.stop();
  // Taken out of the member first, so the session no longer counts as recording when the caption
  // is refreshed, whether or not Finish succeeds.
  std::unique_ptr<TWalkRecorder> recorder = std::move(Recorder_);
  Window_.RefreshCaption();
  try {
    recorder->Finish();
  } catch (const EWalkError& e) {
    return QString::fromStdString(e.what());
  }
  if (saved) *saved = true;
  return QStringLiteral("saved %1 (%2 passes)").arg(RecordName_).arg(recorder->PassCount());
}

void TWalkSession::StartPlayback(TWalk walk, const QString& name) {
  Walk_ = std::move(walk);
  WalkName_ = name;
  Playing_ = true;
  Paused_ = false;
  const int rate = Walk_.Rate > 0 ? Walk_.Rate : kDefaultPassRate;
  // The interval only sets how often the due pass is looked up. At rate 35 it is 28 ms, slightly
  // under the period; the minimum of 1 covers rates above 1000, where the division gives 0.
  PlayTimer_.start(std::max(1, 1000 / rate));
  PlayFromPass_ = 0;
  PlayFromNs_ = Now();
  ShowPass(0);
  Window_.RefreshCaption();
}

void TWalkSession::ShowPass(int64_t pass) {
  // Steps past either end stay on the first or last pass. The walk must hold at least one pass, or
  // there is no valid index.
  PlayPass_ = std::clamp<int64_t>(pass, 0, static_cast<int64_t>(Walk_.Passes.size()) - 1);
  Window_.ShowViewer(Walk_.Passes[static_cast<size_t>(PlayPass_)]);
}

void TWalkSession::PlaybackTick() {
  if (!Playing_ || Paused_) return;
  const int rate = Walk_.Rate > 0 ? Walk_.Rate : kDefaultPassRate;
  // From pass 70 at rate 35, 200 ms later: 200000000 * 35 / 1000000000 = 7, so pass 77 is due.
  const int64_t due = PlayFromPass_ + (Now() - PlayFromNs_) * rate / 1000000000;
  if (due >= static_cast<int64_t>(Walk_.Passes.size())) {
    // The clamp turns this into the last pass, so the end is shown even when the tick came late.
    ShowPass(due);
    StopPlayback(QStringLiteral("played to the end"));
    return;
  }
  // Ticks can come more often than passes; one already on show is not shown again.
  if (due != PlayPass_) ShowPass(due);
}

void TWalkSession::SetPlaybackPaused(bool paused) {
  if (!Playing_ || paused == Paused_) return;
  Paused_ = paused;
  // Going on again, the clock starts from the pass shown.
  PlayFromPass_ = PlayPass_;
  PlayFromNs_ = Now();
  Window_.RefreshCaption();
}

void TWalkSession::StepPlayback(int delta) {
  // Stepping moves PlayPass_, and resuming restarts the clock from there, so playback continues at
  // the pass stepped to.
  if (Playing_ && Paused_) ShowPass(PlayPass_ + delta);
}

void TWalkSession::StopPlayback(const QString& why) {
  if (!Playing_) return;
  // Cleared before the caption is refreshed, because CaptionPart reads these flags.
  Playing_ = false;
  Paused_ = false;
  PlayTimer_.stop();
  Window_.RefreshCaption();
  Window_.NoteInCaption(WalkName_ + QStringLiteral(" ") + why);
}

bool TWalkSession::PlaybackKey(int key) {
  if (!Playing_) return false;
  switch (key) {
    case Qt::Key_Space:
      SetPlaybackPaused(!Paused_);
      return true;
    case Qt::Key_Comma:
      StepPlayback(-1);
      return true;
    case Qt::Key_Period:
      StepPlayback(1);
      return true;
    default:
      return false;
  }
}

QString TWalkSession::CaptionPart() const {
  QString caption;
  if (Recorder_) caption += QStringLiteral(" - recording ") + RecordName_;
  if (Playing_) caption += QStringLiteral(" - playing ") + WalkName_ + (Paused_ ? QStringLiteral(" (paused)") : QString());
  return caption;
}
