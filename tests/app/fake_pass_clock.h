#pragma once
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <functional>

#include "pass_clock.h"

// A clock that only moves when the window waits or a test moves it. A wait sleeps to its
// deadline at once, unless something is to happen before then: the wait then ends at that
// moment and lets it happen. Every wait is recorded, so a test sees how the loop slept.
class TFakePassClock : public TPassClock {
 public:
  int64_t Time = 0;
  QList<int64_t> Waits;  // how long each wait slept, in order
  QList<QPair<int64_t, std::function<void()>>> Happenings;  // at a time, in order of time

  int64_t Now() override { return Time; }
  void WaitForEvents(int64_t deadline) override {
    int64_t until = deadline;
    std::function<void()> happen;
    if (!Happenings.isEmpty() && Happenings.front().first < deadline) {
      until = std::max(Time, Happenings.front().first);
      happen = Happenings.takeFirst().second;
    }
    Waits << until - Time;
    Time = until;
    if (happen) happen();
    QCoreApplication::processEvents();
  }
};
