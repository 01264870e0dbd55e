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

int64_t NextPassDue(int64_t due, int64_t period, int64_t now) { return std::max(due + period, now); }

int PassWaitMs(int64_t due, int64_t now) {
  if (due <= now) return 0;
  const int64_t ms = (due - now - 1) / 1000000 + 1;
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}
