/*
 * Schedules samples as one-shot timers that capture this object and feed it.
 */
#include "host/headless/HeadlessAccelerometer.h"

namespace host::headless {

void HeadlessAccelerometer::feedAt(Micros when, double x, double y, double z) {
  loop_.addTimer(when, 0, [this, x, y, z] { feed(x, y, z); });
}

}  // namespace host::headless
