/*
 * Keeps a pointer to the one installed accelerometer, which it does not own, and aborts a lookup
 * when none is installed.
 */
#include "host/Accelerometer.h"

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {
Accelerometer* gAccelerometer = nullptr;
}  // namespace

Accelerometer& accelerometer() {
  if (!gAccelerometer) {
    std::fprintf(stderr, "host: no accelerometer installed\n");
    std::abort();
  }
  return *gAccelerometer;
}

void installAccelerometer(Accelerometer* a) { gAccelerometer = a; }

}  // namespace host
