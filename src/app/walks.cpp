// Recording walks and playing them back in the window.
#include <QFileInfo>
#include <algorithm>

#include "form1.h"

namespace {
constexpr int kFlushMs = 1000;
}

// Call it once: a second call would connect both timers again, and each timeout would then run its
// handler twice.
void TForm1::ConnectWalkTimers() {
  connect(&RecordFlush_, &QTimer::timeout, this, [this] {
    if (!Recorder_) return;
    try {
      Recorder_->Flush();
    } catch (const EWalkError& e) {
      // What was flushed stays in the temporary file beside the destination.
      Recorder_.reset();
      RecordFlush_.stop();
      NoteInCaption(QString::fromStdString(e.what()));
    }
  });
  // A coarse timer may drift by some percent of its interval. Late ticks don't slow the walk,
  // though, since PlaybackTick works out the pass from the clock.
  PlayTimer_.setTimerType(Qt::PreciseTimer);
  connect(&PlayTimer_, &QTimer::timeout, this, &TForm1::PlaybackTick);
}

// Takes ownership of the recorder, which must not be null. The caption is set last because
// BaseCaption reads both Recorder_ and RecordName_.
void TForm1::StartRecording(std::unique_ptr<TWalkRecorder> recorder) {
  Recorder_ = std::move(recorder);
  RecordName_ = ShownPath(QFile::decodeName(Recorder_->File().c_str()));
  // The walk starts where the viewer stands.
  Recorder_->Add(CurrentView());
  RecordFlush_.start(kFlushMs);
  setWindowTitle(BaseCaption());
}

QString TForm1::ToggleRecording() {
  if (Recorder_) return StopRecording();
  if (!MakeSavePlace(SavePlaces_.Walks)) return QStringLiteral("not recording: cannot make ") + SavePlaces_.Walks;
  const std::string file = NextFreeWalkFile(QFile::encodeName(SavePlaces_.Walks).toStdString());
  if (file.empty()) return QStringLiteral("not recording: o2vrax-walk-0000.txt to o2vrax-walk-9999.txt all exist");
  try {
    // The recorder is built before StartRecording's body runs, so when its constructor throws,
    // Recorder_ is still empty and no timer has started.
    StartRecording(std::make_unique<TWalkRecorder>(file, WalkLevelName(Scene->LevelName), PassRate()));
  } catch (const EWalkError& e) {
    return QStringLiteral("not recording: ") + QString::fromStdString(e.what());
  }
  return QStringLiteral("recording started");
}

// Returns the text to show, empty when nothing was being recorded. *saved turns true only once
// Finish has returned without throwing.
QString TForm1::StopRecording(bool* saved) {
  if (saved) *saved = false;
  if (!Recorder_) return {};
  RecordFlush_.stop();
  // Emptied before Finish, so the window counts as not recording even when Finish throws, and the
  // new caption drops the recording part.
  std::unique_ptr<TWalkRecorder> recorder = std::move(Recorder_);
  setWindowTitle(BaseCaption());
  try {
    recorder->Finish();
  } catch (const EWalkError& e) {
    return QString::fromStdString(e.what());
  }
  if (saved) *saved = true;
  return QStringLiteral("saved %1 (%2 passes)").arg(RecordName_).arg(recorder->PassCount());
}

// The walk needs at least one pass, as ShowPass(0) shows it at once.
void TForm1::StartPlayback(TWalk walk, const QString& name) {
  Walk_ = std::move(walk);
  WalkName_ = name;
  Playing_ = true;
  Paused_ = false;
  const int rate = Walk_.Rate > 0 ? Walk_.Rate : kDefaultPassRate;
  // At 35 passes a second this gives 28 ms. Above 1000 the division gives 0, which the lower bound
  // lifts to 1 ms.
  PlayTimer_.start(std::max(1, 1000 / rate));
  PlayFromPass_ = 0;
  PlayFromNs_ = Clock_->Now();
  ShowPass(0);
  setWindowTitle(BaseCaption());
}

void TForm1::ShowPass(int64_t pass) {
  // Stepping past either end stays on the end pass: with 100 passes, 103 shows pass 99 and -1
  // shows pass 0.
  PlayPass_ = std::clamp<int64_t>(pass, 0, static_cast<int64_t>(Walk_.Passes.size()) - 1);
  Viewer = Walk_.Passes[static_cast<size_t>(PlayPass_)];
  RenderAndShow();
}

void TForm1::PlaybackTick() {
  if (!Playing_ || Paused_) return;
  const int rate = Walk_.Rate > 0 ? Walk_.Rate : kDefaultPassRate;
  // Multiplying before dividing keeps parts of a second: at 35 passes a second, half a second
  // after pass 0 gives 17, where dividing first would give 0.
  const int64_t due = PlayFromPass_ + (Clock_->Now() - PlayFromNs_) * rate / 1000000000;
  if (due >= static_cast<int64_t>(Walk_.Passes.size())) {
    ShowPass(due);
    StopPlayback(QStringLiteral("played to the end"));
    return;
  }
  // Ticks can come faster than passes, so a pass already shown is not drawn again.
  if (due != PlayPass_) ShowPass(due);
}

// Without the new starting point, the time spent paused would count as played and the walk would
// jump ahead.
void TForm1::SetPlaybackPaused(bool paused) {
  if (!Playing_ || paused == Paused_) return;
  Paused_ = paused;
  // Going on again, the clock starts from the pass shown.
  PlayFromPass_ = PlayPass_;
  PlayFromNs_ = Clock_->Now();
  setWindowTitle(BaseCaption());
}

void TForm1::StepPlayback(int delta) {
  if (Playing_ && Paused_) ShowPass(PlayPass_ + delta);
}

void TForm1::StopPlayback(const QString& why) {
  if (!Playing_) return;
  Playing_ = false;
  Paused_ = false;
  PlayTimer_.stop();
  setWindowTitle(BaseCaption());
  NoteInCaption(WalkName_ + QStringLiteral(" ") + why);
}

// True when the key was used up. Other keys go on to their usual handling even while a walk plays.
bool TForm1::PlaybackKey(int key) {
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

QString TForm1::BaseCaption() const {
  QString caption = QString::fromLatin1(kFormCaption);
  if (Recorder_) caption += QStringLiteral(" - recording ") + RecordName_;
  if (Playing_) caption += QStringLiteral(" - playing ") + WalkName_ + (Paused_ ? QStringLiteral(" (paused)") : QString());
  return caption;
}
