/*
 * Static entry point for looking up sensors by quantity and context type; the resulting SensorInfo
 * entries give channels and a URL.
 */
#pragma once
#include "com/kestrovane/memory/Array.h"
#include "java/lang/String.h"
#include "javax/microedition/sensor/SensorInfo.h"

namespace javax::microedition::sensor {

class SensorManager {
 public:
  static com::kestrovane::memory::ArrayReference<Reference<SensorInfo>> findSensors(
      Reference<java::lang::String> quantity, Reference<java::lang::String> contextType);
};

}  // namespace javax::microedition::sensor
