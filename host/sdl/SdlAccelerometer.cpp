/*
 * Turns arrow keys and mouse drags into acceleration samples, which a repeating run-loop timer
 * delivers. A key change settles the ramp so far into key_ and keyAt_, from which each sample
 * works forward. An active drag replaces the key tilt.
 */
#include "host/sdl/SdlAccelerometer.h"

#include <algorithm>
#include <cmath>

namespace host::sdl {

namespace {

double toward(double from, double to, double step) {
  return from < to ? std::min(from + step, to) : std::max(from - step, to);
}

}  // namespace

SdlAccelerometer::SdlAccelerometer(RunLoop& loop, Clock& clock) : loop_(loop), clock_(clock) {
  keyAt_ = clock.now();
  timer_ = loop_.addTimer(clock.now() + kInterval, kInterval, [this] { deliver(current()); });
}

// The timer's callback holds this, so it must end first.
SdlAccelerometer::~SdlAccelerometer() { loop_.invalidateTimer(timer_); }

SdlAccelerometer::Tilt SdlAccelerometer::keyTiltAt(Micros t) const {
  // A clock that steps back moves nothing rather than undoing the ramp.
  double step = t > keyAt_ ? kKeyTilt * static_cast<double>(t - keyAt_) / static_cast<double>(kKeyRamp) : 0.0;
  double tx = (right_ ? kKeyTilt : 0.0) - (left_ ? kKeyTilt : 0.0);
  double ty = (up_ ? kKeyTilt : 0.0) - (down_ ? kKeyTilt : 0.0);
  // A key held 100 ms from level gives a step of 0.1 toward 0.5.
  return Tilt{toward(key_.x, tx, step), toward(key_.y, ty, step)};
}

void SdlAccelerometer::setArrow(int dx, int dy, bool down) {
  // The tilt so far followed the keys as they were; settle it before they change.
  Micros now = clock_.now();
  key_ = keyTiltAt(now);
  // Never moved back, or a clock set back would ramp one span twice.
  keyAt_ = std::max(keyAt_, now);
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
    Tilt k = keyTiltAt(clock_.now());
    x = k.x;
    y = k.y;
  }
  x = std::clamp(x, -1.0, 1.0);
  y = std::clamp(y, -1.0, 1.0);
  // With x and y both 1 this is -1, so z becomes 0 rather than NaN.
  double zz = 1.0 - x * x - y * y;
  return Acceleration{x, y, zz > 0.0 ? -std::sqrt(zz) : 0.0};
}

}  // namespace host::sdl
