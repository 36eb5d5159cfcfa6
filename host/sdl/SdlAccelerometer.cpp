#include "host/sdl/SdlAccelerometer.h"

#include <algorithm>
#include <cmath>

namespace host::sdl {

SdlAccelerometer::SdlAccelerometer(RunLoop& loop, Clock& clock) : loop_(loop) {
  timer_ = loop_.addTimer(clock.now() + kInterval, kInterval, [this] { deliver(current()); });
}

SdlAccelerometer::~SdlAccelerometer() { loop_.invalidateTimer(timer_); }

void SdlAccelerometer::setArrow(int dx, int dy, bool down) {
  if (dx < 0) left_ = down;
  if (dx > 0) right_ = down;
  if (dy < 0) up_ = down;
  if (dy > 0) down_ = down;
}

void SdlAccelerometer::setDrag(bool active, double dx, double dy) {
  dragging_ = active;
  dragX_ = active ? dx : 0.0;
  dragY_ = active ? dy : 0.0;
}

Acceleration SdlAccelerometer::current() const {
  double x = 0.0, y = 0.0;
  if (dragging_) {
    x = dragX_ / kDragPointsPerG;
    y = -dragY_ / kDragPointsPerG;
  } else {
    x = (right_ ? kKeyTilt : 0.0) - (left_ ? kKeyTilt : 0.0);
    y = (up_ ? kKeyTilt : 0.0) - (down_ ? kKeyTilt : 0.0);
  }
  x = std::clamp(x, -1.0, 1.0);
  y = std::clamp(y, -1.0, 1.0);
  double zz = 1.0 - x * x - y * y;
  return Acceleration{x, y, zz > 0.0 ? -std::sqrt(zz) : 0.0};
}

}  // namespace host::sdl
