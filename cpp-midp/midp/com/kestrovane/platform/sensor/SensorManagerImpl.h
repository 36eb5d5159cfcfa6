#pragma once
#include "com/kestrovane/memory/Array.h"
#include "java/lang/String.h"
#include "javax/microedition/sensor/SensorInfo.h"

namespace com::kestrovane::platform::sensor {

class SensorManagerImpl {
 public:
  // One accelerometer for the quantity "acceleration" (exact units), else none.
  static memory::ArrayReference<Reference<javax::microedition::sensor::SensorInfo>> findSensors(
      Reference<java::lang::String> quantity, Reference<java::lang::String> contextType);
};

}  // namespace com::kestrovane::platform::sensor
