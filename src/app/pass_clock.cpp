#include "pass_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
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
  const int64_t remaining = deadline - Now();
  if (remaining <= 0) return;
  // Rounded up: waking a little late costs nothing, waking early only means waiting again.
  Wake_.start(static_cast<int>((remaining + 999999) / 1000000));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  Wake_.stop();
}
