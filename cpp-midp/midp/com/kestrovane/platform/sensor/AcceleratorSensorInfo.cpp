/*
 * Describes the accelerometer by a fixed URL and offers no channel details.
 */
#include "com/kestrovane/platform/sensor/AcceleratorSensorInfo.h"

namespace com::kestrovane::platform::sensor {

AcceleratorSensorInfo::AcceleratorSensorInfo() : url(new java::lang::String(u"sensor:accelerator")) {}

AcceleratorSensorInfo::~AcceleratorSensorInfo() = default;

memory::ArrayReference<Reference<javax::microedition::sensor::ChannelInfo>>
AcceleratorSensorInfo::getChannelInfos() {
  // Callers must test the holder before reading a length or an element from it.
  return memory::ArrayReference<Reference<javax::microedition::sensor::ChannelInfo>>();
}

Reference<java::lang::String> AcceleratorSensorInfo::getUrl() { return url; }

}  // namespace com::kestrovane::platform::sensor
