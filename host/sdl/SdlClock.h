#pragma once
#include "host/Clock.h"

namespace host::sdl {

// The system clock.
class SdlClock : public Clock {
 public:
  Micros now() override;
};

}  // namespace host::sdl
