#pragma once
// Timer bookkeeping shared by the run loops of both backends: fire dates on a
// fixed grid, missed runs dropped, a running timer never re-entered.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "host/RunLoop.h"

namespace host {

class TimerQueue {
 public:
  RunLoop::TimerId add(Micros firstFire, Micros interval, std::function<void()> cb);
  void invalidate(RunLoop::TimerId id);
  bool isValid(RunLoop::TimerId id) const { return timers_.count(id) != 0; }
  void post(std::function<void()> ev) { posted_.push_back(std::move(ev)); }

  // Runs the events posted before this call; true if any ran.
  bool runPosted();
  // Fires every timer due at `now` (not running already); true if any fired.
  bool fireDue(Micros now);
  // Fires the earliest timer due at `now` alone; true if one fired.
  bool fireNext(Micros now);
  // The earliest fire date of a timer that is not running, or -1.
  Micros nextFireDate() const;
  bool hasPosted() const { return !posted_.empty(); }
  bool empty() const { return timers_.empty() && posted_.empty(); }

 private:
  struct Timer {
    Micros due;
    Micros interval;
    std::shared_ptr<std::function<void()>> callback;
    bool running = false;
  };
  bool fireOne(RunLoop::TimerId id, Micros now);

  std::uint64_t nextId_ = 1;
  std::map<RunLoop::TimerId, Timer> timers_;
  std::set<std::pair<Micros, RunLoop::TimerId>> schedule_;  // not-running timers only
  std::deque<std::function<void()>> posted_;
};

// A run loop whose timers and posted events live in a TimerQueue; the
// backends add only how they wait and what time is.
class QueueRunLoop : public RunLoop {
 public:
  TimerId addTimer(Micros firstFire, Micros interval, std::function<void()> callback) override {
    return queue_.add(firstFire, interval, std::move(callback));
  }
  void invalidateTimer(TimerId id) override { queue_.invalidate(id); }
  bool isTimerValid(TimerId id) const override { return queue_.isValid(id); }
  void post(std::function<void()> event) override { queue_.post(std::move(event)); }
  void stop() override { stopped_ = true; }
  // Whether events wait to run on the next pass.
  bool hasPosted() const { return queue_.hasPosted(); }

 protected:
  TimerQueue queue_;
  bool stopped_ = false;
};

}  // namespace host
