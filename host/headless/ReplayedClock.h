#pragma once
// The clock of a replayed recording: each read gives back the reading the
// recorded run made at the same place, so the game sees the time the
// machine gave it then, stalls and pauses included.
//
// Readings are kept by the tick they followed: a read while tick N is the
// last to have run takes tick N's next reading. A run that reads more often
// than the recording holds (an edited script, a changed game) gets the
// virtual time instead, and is back in step at the next tick. The virtual
// clock follows the readings, so the run loop's timers (the main loop's
// ticks, the sounds' ends) fall due on the time the game was shown.
#include <functional>
#include <map>
#include <vector>

#include "host/Clock.h"
#include "host/headless/HeadlessClock.h"
#include "host/headless/HeadlessScript.h"

namespace host::headless {

class ReplayedClock : public Clock {
 public:
  ReplayedClock(HeadlessClock& virtualClock, const ScriptClock& recorded, std::function<long long()> tick);
  Micros now() override;

  // How many of the tick's readings have been given.
  size_t givenIn(long long tick) const { return tick == at_ ? next_ : 0; }
  // Reads that found their recorded reading, and those that found none.
  long long replayed() const { return replayed_; }
  long long unrecorded() const { return unrecorded_; }

 private:
  HeadlessClock& virtual_;
  const ScriptClock& recorded_;
  std::function<long long()> tick_;
  long long at_ = -1;  // the tick whose readings are being given
  const std::vector<Micros>* readings_ = nullptr;
  size_t next_ = 0;
  long long replayed_ = 0;
  long long unrecorded_ = 0;
};

}  // namespace host::headless
