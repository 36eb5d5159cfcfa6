#include "host/sdl/SdlRunLoop.h"

#include <SDL.h>

#include <algorithm>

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
    SDL_Event e;
    int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    while (got) {
      if (eventHandler) eventHandler(e);
      if (stopped_) break;
      got = SDL_PollEvent(&e);
    }
    if (shouldEnd && shouldEnd()) break;
  }
}

}  // namespace host::sdl
