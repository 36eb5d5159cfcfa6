#pragma once
// A clock that tells each reading it gives to a listener: installed as the
// process's clock in a recorded run, it notes every read of the time the
// game and the runtime make (the backend's own parts read their clock
// directly, and are not noted).
#include <functional>
#include <utility>

#include "host/Clock.h"

namespace host {

class RecordingClock : public Clock {
 public:
  RecordingClock(Clock& source, std::function<void(Micros)> listener)
      : source_(source), listener_(std::move(listener)) {}
  Micros now() override {
    const Micros t = source_.now();
    if (listener_) listener_(t);
    return t;
  }

 private:
  Clock& source_;
  std::function<void(Micros)> listener_;
};

}  // namespace host
