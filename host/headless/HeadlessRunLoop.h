#pragma once
#include <functional>

#include "host/RunLoop.h"
#include "host/TimerQueue.h"
#include "host/headless/HeadlessClock.h"

namespace host::headless {

// Runs timers and posted events on virtual time, as fast as the CPU allows.
// Nested passes never move time.
class HeadlessRunLoop : public RunLoop {
 public:
  explicit HeadlessRunLoop(HeadlessClock& clock) : clock_(clock) {}

  TimerId addTimer(Micros firstFire, Micros interval, std::function<void()> callback) override {
    return queue_.add(firstFire, interval, std::move(callback));
  }
  void invalidateTimer(TimerId id) override { queue_.invalidate(id); }
  bool isTimerValid(TimerId id) const override { return queue_.isValid(id); }
  void post(std::function<void()> event) override { queue_.post(std::move(event)); }
  void runPass() override;
  // Until stop(), or until nothing is left to run.
  void run() override;
  void stop() override { stopped_ = true; }

  // Advances virtual time by `d`, running everything that falls due on the
  // way; ends with the clock at exactly start + d (unless stopped).
  void runFor(Micros d);
  // Advances until `done` holds (checked after every event) or `limit` passes.
  bool runUntil(const std::function<bool()>& done, Micros limit);
  bool stopped() const { return stopped_; }
  void clearStop() { stopped_ = false; }

 private:
  // Runs what is due now; true if anything ran.
  bool drainNow();
  HeadlessClock& clock_;
  TimerQueue queue_;
  bool stopped_ = false;
};

}  // namespace host::headless
