#pragma once
#include <functional>

#include "host/Clock.h"
#include "host/RunLoop.h"
#include "host/TimerQueue.h"

union SDL_Event;

namespace host::sdl {

// Waits in SDL's event wait with the next fire date as its timeout.
class SdlRunLoop : public QueueRunLoop {
 public:
  explicit SdlRunLoop(Clock& clock) : clock_(clock) {}
  void runPass() override;
  void run() override;

  // Each window or input event, on the loop.
  std::function<void(const SDL_Event&)> eventHandler;
  // Checked after the posted events and after the timers of every pass, and
  // after the events waited for; true ends run().
  std::function<bool()> shouldEnd;

 private:
  Clock& clock_;
};

}  // namespace host::sdl
