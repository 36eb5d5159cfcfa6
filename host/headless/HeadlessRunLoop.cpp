/*
 * Drives posted events and timers on virtual time: drainNow runs what is due, then its callers
 * jump the clock straight to the next fire date, so no real time is waited out. Once stopped,
 * runFor and runUntil run nothing until the flag is cleared, which run does itself.
 */
#include "host/headless/HeadlessRunLoop.h"

namespace host::headless {

void HeadlessRunLoop::runPass() {
  queue_.runPosted();
  if (nestedPacer_) nestedPacer_();
  queue_.fireDue(clock_.now());
}

bool HeadlessRunLoop::drainNow() {
  bool any = false;
  while (!stopped_) {
    bool ran = queue_.runPosted();
    if (pacer_) {
      if (!stopped_ && pacer_(false)) {
        any = true;
        // Start over, so that events the pacer posted run before any timer.
        continue;
      }
      if (stopped_) break;
      ran |= queue_.fireNext(clock_.now());
      if (!ran) break;
      any = true;
      continue;
    }
    ran |= queue_.fireDue(clock_.now());
    if (!ran) break;
    any = true;
  }
  return any;
}

void HeadlessRunLoop::runFor(Micros d) {
  Micros end = clock_.now() + d;
  runUntil([] { return false; }, end - clock_.now());
  // runUntil leaves the clock at the last timer it reached: with d = 100 and that timer 70 in,
  // this covers the remaining 30.
  if (!stopped_ && clock_.now() < end) clock_.set(end);
}

bool HeadlessRunLoop::runUntil(const std::function<bool()>& done, Micros limit) {
  Micros end = clock_.now() + limit;
  for (;;) {
    drainNow();
    if (done()) return true;
    if (stopped_) return false;
    if (pacer_ && pacer_(true)) continue;
    if (stopped_) return false;
    Micros next = queue_.nextFireDate();
    if (next < 0 || next > end) {
      return false;
    }
    if (next > clock_.now()) clock_.set(next);
  }
}

void HeadlessRunLoop::run() {
  stopped_ = false;
  while (!stopped_) {
    drainNow();
    if (stopped_) break;
    Micros next = queue_.nextFireDate();
    if (next < 0) break;
    if (next > clock_.now()) clock_.set(next);
  }
}

}  // namespace host::headless
