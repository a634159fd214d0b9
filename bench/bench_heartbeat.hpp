#pragma once
// A 2 ms heartbeat on the UI thread: the longest gap between two of its beats
// is the longest the UI thread did not answer.
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace zorvet::bench {

class Heartbeat {
 public:
  using Clock = std::chrono::steady_clock;

  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
    last_ = Clock::now();
    timer_.start(2);
  }

  // The gap under way counts from the last beat: what runs next (a switch)
  // falls into the first gap after it.
  void Beat() {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    if (ms > longest_) longest_ = ms;
    last_ = now;
  }
  // The longest gap since the last Take, the gap under way included; starts anew.
  double Take() {
    Beat();
    const double ms = longest_;
    longest_ = 0;
    return ms;
  }

 private:
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

// Runs an event loop, as the program's own does (deferred deletes included),
// until `done` holds or `limit_ms` have passed.
inline void RunLoopUntil(const std::function<bool()>& done, double limit_ms) {
  if (done()) return;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  check.start(1);
  QTimer::singleShot(static_cast<int>(limit_ms), &loop, &QEventLoop::quit);
  loop.exec();
}

inline void RunLoopFor(double ms) {
  RunLoopUntil([] { return false; }, ms);
}

// Runs `fn` from the event loop, as a user's action runs (what it leaves to
// be deleted later goes in that loop), then the loop on for `ms`.
inline void InLoop(const std::function<void()>& fn, double ms) {
  QTimer::singleShot(0, fn);
  RunLoopFor(ms);
}

}  // namespace zorvet::bench
