#pragma once
#include "javax/microedition/sensor/SensorInfo.h"

namespace com::kestrovane::platform::sensor {

class AcceleratorSensorInfo : public java::lang::Object, public javax::microedition::sensor::SensorInfo {
 public:
  Reference<java::lang::String> url;  // always "sensor:accelerator"

  AcceleratorSensorInfo();
  ~AcceleratorSensorInfo() override;
  // No channel list is kept: an empty holder, not an array of length 0.
  memory::ArrayReference<Reference<javax::microedition::sensor::ChannelInfo>> getChannelInfos() override;
  Reference<java::lang::String> getUrl() override;
};

}  // namespace com::kestrovane::platform::sensor
