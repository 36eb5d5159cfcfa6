#pragma once
#include <functional>
#include <utility>

#include "host/RunLoop.h"
#include "host/TimerQueue.h"
#include "host/headless/HeadlessClock.h"

namespace host::headless {

// Runs timers and posted events on virtual time, as fast as the CPU allows.
// Nested passes never move time.
class HeadlessRunLoop : public QueueRunLoop {
 public:
  explicit HeadlessRunLoop(HeadlessClock& clock) : clock_(clock) {}

  void runPass() override;
  // Until stop(), or until nothing is left to run.
  void run() override;

  // Advances virtual time by `d`, running everything that falls due on the
  // way; ends with the clock at exactly start + d (unless stopped).
  void runFor(Micros d);
  // Advances until `done` holds (checked after every event) or `limit` passes.
  bool runUntil(const std::function<bool()>& done, Micros limit);
  bool stopped() const { return stopped_; }
  // Paces a replay: called between the posted events and each timer due
  // now (with false), and before time moves on to the next timer (with
  // true), so that what it delivers lands between them. True when it ran
  // something, whose posted events then run first. Paced, timers due at
  // once fire one at a time, the pacer asked between them.
  void setPacer(std::function<bool(bool idle)> pacer) { pacer_ = std::move(pacer); }
  // Called in each nested pass, between its posted events and its timers:
  // where a window's nested pass may have handed back what its device
  // played, a replay gives that back too.
  void setNestedPacer(std::function<void()> pacer) { nestedPacer_ = std::move(pacer); }
  // The earliest fire date of a timer that is not running, or -1.
  Micros nextFireDate() const { return queue_.nextFireDate(); }
  void clearStop() { stopped_ = false; }

 private:
  // Runs what is due now; true if anything ran.
  bool drainNow();
  HeadlessClock& clock_;
  std::function<bool(bool)> pacer_;
  std::function<void()> nestedPacer_;
};

}  // namespace host::headless
