#include "host/headless/ReplayedClock.h"

#include <utility>

namespace host::headless {

ReplayedClock::ReplayedClock(HeadlessClock& virtualClock, const ScriptClock& recorded,
                             std::function<long long()> tick)
    : virtual_(virtualClock), recorded_(recorded), tick_(std::move(tick)) {}

Micros ReplayedClock::now() {
  const long long tick = tick_ ? tick_() : 0;
  if (tick != at_) {
    at_ = tick;
    auto it = recorded_.readings.find(tick);
    readings_ = it == recorded_.readings.end() ? nullptr : &it->second;
    next_ = 0;
  }
  if (readings_ && next_ < readings_->size()) {
    const Micros t = recorded_.origin + (*readings_)[next_++];
    ++replayed_;
    // A clock set back during the run reads earlier; virtual time never
    // goes back, so the run loop's dates stay in order.
    if (t > virtual_.now()) virtual_.set(t);
    return t;
  }
  ++unrecorded_;
  return virtual_.now();
}

}  // namespace host::headless
