/*
 * Forwards sensor searches to the platform's SensorManagerImpl, passing both arguments and the
 * result through as they are, so callers need only the javax header.
 */
#include "javax/microedition/sensor/SensorManager.h"

#include "com/kestrovane/platform/sensor/SensorManagerImpl.h"

namespace javax::microedition::sensor {

com::kestrovane::memory::ArrayReference<Reference<SensorInfo>> SensorManager::findSensors(
    Reference<java::lang::String> quantity, Reference<java::lang::String> contextType) {
  return com::kestrovane::platform::sensor::SensorManagerImpl::findSensors(quantity, contextType);
}

}  // namespace javax::microedition::sensor
