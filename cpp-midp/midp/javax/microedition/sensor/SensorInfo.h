#pragma once
#include "com/kestrovane/memory/Array.h"
#include "java/lang/String.h"
#include "javax/microedition/sensor/ChannelInfo.h"

namespace javax::microedition::sensor {

class SensorInfo {
 public:
  // Never given a text; the game passes it as the context type.
  static Reference<java::lang::String> CONTEXT_TYPE_USER;

  virtual ~SensorInfo() = default;
  virtual com::kestrovane::memory::ArrayReference<Reference<ChannelInfo>> getChannelInfos() = 0;
  virtual Reference<java::lang::String> getUrl() = 0;
};

}  // namespace javax::microedition::sensor
