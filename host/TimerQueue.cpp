/*
 * Keeps each timer in timers_ and, while it is not running, its date in schedule_, whose order
 * gives the next one to fire; equal dates go by id, so in the order of adding. fireDue and
 * fireNext pick from that order and leave the firing to fireOne, while posted events wait in a
 * queue of their own.
 */
#include "host/TimerQueue.h"

namespace host {

RunLoop::TimerId TimerQueue::add(Micros firstFire, Micros interval, std::function<void()> cb) {
  RunLoop::TimerId id = nextId_++;
  Timer t;
  t.due = firstFire;
  t.interval = interval > 0 ? interval : 0;
  t.callback = std::make_shared<std::function<void()>>(std::move(cb));
  timers_.emplace(id, std::move(t));
  schedule_.emplace(firstFire, id);
  return id;
}

void TimerQueue::invalidate(RunLoop::TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (!it->second.running) schedule_.erase({it->second.due, id});
  timers_.erase(it);  // a running callback keeps its own copy alive
}

bool TimerQueue::runPosted() {
  // Counted first, so events posted by these events wait for the next call; the empty check covers
  // a nested call that drained the queue.
  size_t n = posted_.size();
  bool any = false;
  for (size_t i = 0; i < n && !posted_.empty(); ++i) {
    auto ev = std::move(posted_.front());
    posted_.pop_front();
    if (ev) ev();
    any = true;
  }
  return any;
}

bool TimerQueue::fireOne(RunLoop::TimerId id, Micros now) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  Timer& t = it->second;
  // Unscheduled before the callback runs, so a nested pass cannot pick it.
  schedule_.erase({t.due, id});
  t.running = true;
  Micros due = t.due;
  auto cb = t.callback;
  (*cb)();
  // The callback may have erased the timer, so t is not used past here.
  it = timers_.find(id);
  if (it == timers_.end()) return true;  // invalidated inside its callback
  Timer& after = it->second;
  after.running = false;
  if (after.interval == 0) {
    timers_.erase(it);
    return true;
  }
  Micros next = due + after.interval;
  // With due 100, interval 30 and now 175, next goes from 130 to 190.
  if (next <= now) next += ((now - next) / after.interval + 1) * after.interval;
  after.due = next;
  schedule_.emplace(next, id);
  return true;
}

bool TimerQueue::fireDue(Micros now) {
  bool any = false;
  // Fire in date order; a timer rescheduled into the future is not seen again.
  while (!schedule_.empty()) {
    auto first = *schedule_.begin();
    if (first.first > now) break;
    any |= fireOne(first.second, now);
  }
  return any;
}

bool TimerQueue::fireNext(Micros now) {
  if (schedule_.empty() || schedule_.begin()->first > now) return false;
  return fireOne(schedule_.begin()->second, now);
}

Micros TimerQueue::nextFireDate() const {
  return schedule_.empty() ? -1 : schedule_.begin()->first;
}

}  // namespace host
