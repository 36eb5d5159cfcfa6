#pragma once
// The one main run loop: timers with fire dates, posted events, nested passes.
// A repeating timer fires on the grid first + k * interval; missed runs are
// dropped. A timer whose callback is running never fires again in a nested pass.
#include <cstdint>
#include <functional>

#include "host/Clock.h"

namespace host {

class RunLoop {
 public:
  using TimerId = std::uint64_t;  // 0 is never a valid id

  virtual ~RunLoop() = default;
  // interval 0: fires once and is then invalid.
  virtual TimerId addTimer(Micros firstFire, Micros interval, std::function<void()> callback) = 0;
  // Stops a timer for good; safe from inside its own callback and for ids
  // that are already invalid.
  virtual void invalidateTimer(TimerId id) = 0;
  virtual bool isTimerValid(TimerId id) const = 0;
  // Runs on the loop after what is running now returns.
  virtual void post(std::function<void()> event) = 0;
  // One nested pass: fires due timers and posted events without waiting.
  virtual void runPass() = 0;
  // Runs until stop() is called.
  virtual void run() = 0;
  virtual void stop() = 0;
};

RunLoop& runLoop();
void installRunLoop(RunLoop* r);

}  // namespace host
