#pragma once
#include <QTimer>
#include <cstdint>

#include "navigation_passes.h"

// Time for the navigation passes, and the wait between them. The window asks for the time and
// for events until a deadline; tests put a clock of their own in its place, so pacing can be
// checked without sleeping.
class TPassClock {
 public:
  virtual ~TPassClock() = default;
  // Nanoseconds on a clock that never goes back.
  virtual int64_t Now() = 0;
  // Handles the window's events, sleeping while there are none, and returns once some were
  // handled or the deadline has come.
  virtual void WaitForEvents(int64_t deadline) = 0;
};


// The steady clock of the machine: the wait sleeps in the event loop, woken by the next event
// or by a precise timer at the deadline.
class TSteadyPassClock : public TPassClock {
 public:
  TSteadyPassClock();
  int64_t Now() override;
  void WaitForEvents(int64_t deadline) override;

 private:
  QTimer Wake_;
};
