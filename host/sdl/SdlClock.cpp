/*
 * Gives wall-clock microseconds counted from kUnixTo2001Seconds past the Unix epoch; it can step
 * back.
 */
#include "host/sdl/SdlClock.h"

#include <chrono>

namespace host::sdl {

Micros SdlClock::now() {
  using namespace std::chrono;
  auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return us - kUnixTo2001Seconds * 1000000LL;
}

}  // namespace host::sdl
