#include "pass_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <limits>
#include <chrono>

TSteadyPassClock::TSteadyPassClock() {
  Wake_.setSingleShot(true);
  Wake_.setTimerType(Qt::PreciseTimer);
}

int64_t TSteadyPassClock::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TSteadyPassClock::WaitForEvents(int64_t deadline) {
  const int ms = PassWaitMs(deadline, Now());
  if (ms == 0) return;
  // Rounded up: waking a little late costs nothing, waking early only means waiting again.
  Wake_.start(ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  Wake_.stop();
}

