#include "host/sdl/SdlRunLoop.h"

#include <SDL.h>

#include <algorithm>

#include "host/sdl/DisplayLoss.h"

namespace host::sdl {

void SdlRunLoop::runPass() {
  queue_.runPosted();
  queue_.fireDue(clock_.now());
}

void SdlRunLoop::run() {
  stopped_ = false;
  while (!stopped_) {
    queue_.runPosted();
    // Ending here, what was posted has run and no timer fired after it.
    if (stopped_ || (shouldEnd && shouldEnd())) break;
    queue_.fireDue(clock_.now());
    if (stopped_ || (shouldEnd && shouldEnd())) break;

    int timeout = -1;  // nothing scheduled: wait for an event
    if (queue_.hasPosted()) {
      timeout = 0;
    } else if (Micros next = queue_.nextFireDate(); next >= 0) {
      Micros wait = next - clock_.now();
      // Rounded up, so the loop never wakes before the fire date and spins.
      timeout = wait <= 0 ? 0 : static_cast<int>(std::min<Micros>((wait + 999) / 1000, 1000));
    }
    // The waits pump the display's events: a loss found there ends the
    // loop (shouldEnd tells it), with no call into SDL's video again.
    SDL_Event e;
    int got = 0;
    if (!onDisplay([&] { got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout); })) got = 0;
    while (got) {
      if (eventHandler) eventHandler(e);
      if (stopped_) break;
      if (!onDisplay([&] { got = SDL_PollEvent(&e); })) got = 0;
    }
    if (displayLost() || (shouldEnd && shouldEnd())) break;
  }
}

}  // namespace host::sdl
