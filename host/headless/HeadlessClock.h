#pragma once
#include "host/Clock.h"

namespace host::headless {

// Virtual time: moves only when the headless run loop advances it.
class HeadlessClock : public Clock {
 public:
  // 2026-01-01 00:00:00 UTC, in microseconds since 2001-01-01.
  static constexpr Micros kDefaultStart = (1767225600LL - kUnixTo2001Seconds) * 1000000LL;

  explicit HeadlessClock(Micros start = kDefaultStart) : now_(start) {}
  Micros now() override { return now_; }
  void set(Micros t) { now_ = t; }
  void advance(Micros d) { now_ += d; }

 private:
  Micros now_;
};

}  // namespace host::headless
