#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "viewer.h"
#include "walk_file.h"

class TForm1;

// The walk session of a window: recording the viewer pass by pass into a walk file, and
// playing a walk back at its pass rate. A recording observes every viewer the window shows
// (Observe), flushed to disk once a second; F9 starts one into the next free
// o2vrax-walk-NNNN.txt of the walks' place and stops it. Playback places the window's viewer
// at each pass in turn; Space pauses, ',' and '.' step while paused, and a mouse press or a
// walking key takes over (StopPlayback).
class TWalkSession : public QObject {
 public:
  explicit TWalkSession(TForm1& window);

  void StartRecording(std::unique_ptr<TWalkRecorder> recorder);
  QString ToggleRecording();
  // Finishes the recording; returns what it did, in words for the caption, and whether the
  // walk was saved.
  QString StopRecording(bool* saved = nullptr);
  bool Recording() const { return Recorder_ != nullptr; }
  // The window has shown this viewer.
  void Observe(const TViewer& shown);

  void StartPlayback(TWalk walk, const QString& name);
  bool Playing() const { return Playing_; }
  bool PlaybackPaused() const { return Paused_; }
  int64_t PlaybackPass() const { return PlayPass_; }
  void SetPlaybackPaused(bool paused);
  void StepPlayback(int delta);
  void StopPlayback(const QString& why);
  // Shows the pass that is due by now; run by the playback timer.
  void PlaybackTick();
  // Space, ',' and '.' while a walk plays; false for any other key, or when none plays.
  bool PlaybackKey(int key);

  // What the caption says of the session: what is being recorded or played, or nothing.
  QString CaptionPart() const;

 private:
  void ShowPass(int64_t pass);
  int64_t Now() const;

  TForm1& Window_;
  std::unique_ptr<TWalkRecorder> Recorder_;
  QString RecordName_;
  QTimer RecordFlush_;
  TWalk Walk_;
  QString WalkName_;
  bool Playing_ = false, Paused_ = false;
  int64_t PlayPass_ = 0;                       // the pass shown last
  int64_t PlayFromPass_ = 0, PlayFromNs_ = 0;  // where the clock of the playback started
  QTimer PlayTimer_;
};
