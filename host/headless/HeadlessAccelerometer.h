#pragma once
#include "host/Accelerometer.h"
#include "host/RunLoop.h"

namespace host::headless {

// Samples come from tests and scripts: at once, or on the run loop at a
// given virtual time.
class HeadlessAccelerometer : public Accelerometer {
 public:
  explicit HeadlessAccelerometer(RunLoop& loop) : loop_(loop) {}

  void feed(double x, double y, double z) { deliver(Acceleration{x, y, z}); }
  void feedAt(Micros when, double x, double y, double z);

 private:
  RunLoop& loop_;
};

}  // namespace host::headless
