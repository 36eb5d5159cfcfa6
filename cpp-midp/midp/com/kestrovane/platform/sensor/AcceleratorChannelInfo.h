#pragma once
#include "java/lang/String.h"
#include "javax/microedition/sensor/ChannelInfo.h"

namespace com::kestrovane::platform::sensor {

// One named channel ("X", "Y" or "Z") of the accelerometer.
class AcceleratorChannelInfo : public java::lang::Object, public javax::microedition::sensor::ChannelInfo {
 public:
  Reference<java::lang::String> name;

  explicit AcceleratorChannelInfo(Reference<java::lang::String> name);
  ~AcceleratorChannelInfo() override;
  Reference<java::lang::String> getName() override;
};

}  // namespace com::kestrovane::platform::sensor
