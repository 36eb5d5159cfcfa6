#pragma once
#include "host/Accelerometer.h"
#include "host/Clock.h"
#include "host/RunLoop.h"

namespace host::sdl {

// Tilt from the keyboard or the right mouse button, sampled at a fixed rate.
class SdlAccelerometer : public Accelerometer {
 public:
  static constexpr Micros kInterval = 40000;
  static constexpr double kKeyTilt = 0.5;  // g per arrow key
  static constexpr double kDragPointsPerG = 200.0;

  explicit SdlAccelerometer(RunLoop& loop, Clock& clock);
  ~SdlAccelerometer() override;
  void setArrow(int dx, int dy, bool down);  // one of the four arrows
  void setDrag(bool active, double dx, double dy);
  // The sample that the present key and drag state give: the phone lies
  // face up ((0, 0, -1) at rest) and tips by the tilt in x and y.
  Acceleration current() const;

 private:
  RunLoop& loop_;
  RunLoop::TimerId timer_ = 0;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  bool dragging_ = false;
  double dragX_ = 0.0, dragY_ = 0.0;
};

}  // namespace host::sdl
