#pragma once
#include "host/Accelerometer.h"
#include "host/Clock.h"
#include "host/RunLoop.h"

namespace host::sdl {

// Tilt from the keyboard or the right mouse button, sampled at a fixed rate.
// An arrow key tips the phone as a hand would: the tilt grows while the key
// is held, up to its full tilt after kKeyRamp, and levels out at the same
// rate once it is let go, so a short tap gives a small tilt.
class SdlAccelerometer : public Accelerometer {
 public:
  static constexpr Micros kInterval = 40000;
  static constexpr double kKeyTilt = 0.5;     // g of a held arrow key
  static constexpr Micros kKeyRamp = 500000;  // from level to kKeyTilt
  static constexpr double kDragPointsPerG = 200.0;

  explicit SdlAccelerometer(RunLoop& loop, Clock& clock);
  ~SdlAccelerometer() override;
  void setArrow(int dx, int dy, bool down);  // one of the four arrows, now
  void setDrag(bool active, double dx, double dy);
  // The sample that the present key and drag state give at the clock's
  // present time: the phone lies face up ((0, 0, -1) at rest) and tips by
  // the tilt in x and y.
  Acceleration current() const;

 private:
  struct Tilt {
    double x = 0.0, y = 0.0;
  };
  // The keys' tilt at time t, from the tilt settled at keyAt_ moving toward
  // what the keys held since then ask for.
  Tilt keyTiltAt(Micros t) const;

  RunLoop& loop_;
  Clock& clock_;
  RunLoop::TimerId timer_ = 0;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  Tilt key_;
  Micros keyAt_ = 0;
  bool dragging_ = false;
  double dragX_ = 0.0, dragY_ = 0.0;
};

}  // namespace host::sdl
