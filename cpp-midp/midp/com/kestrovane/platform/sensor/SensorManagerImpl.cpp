/*
 * Answers sensor searches by comparing the quantity alone; the context type is left unnamed
 * because it plays no part in the result. Each successful search makes a new info object.
 */
#include "com/kestrovane/platform/sensor/SensorManagerImpl.h"

#include "com/kestrovane/platform/sensor/AcceleratorSensorInfo.h"

namespace com::kestrovane::platform::sensor {

using javax::microedition::sensor::SensorInfo;

memory::ArrayReference<Reference<SensorInfo>> SensorManagerImpl::findSensors(
    Reference<java::lang::String> quantity, Reference<java::lang::String>) {
  Reference<java::lang::String> acceleration(new java::lang::String(u"acceleration"));
  if (acceleration->equals(quantity)) {
    memory::ArrayReference<Reference<SensorInfo>> found(new memory::Array<Reference<SensorInfo>>(1));
    found[0] = new AcceleratorSensorInfo();
    return found;
  }
  // No match gives an array of length 0, so callers can loop over the result without testing for
  // an empty holder.
  return memory::ArrayReference<Reference<SensorInfo>>(new memory::Array<Reference<SensorInfo>>(0));
}

}  // namespace com::kestrovane::platform::sensor
