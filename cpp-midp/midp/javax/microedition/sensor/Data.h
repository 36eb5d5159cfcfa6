#pragma once
#include "com/kestrovane/memory/Array.h"
#include "javax/microedition/sensor/ChannelInfo.h"

namespace javax::microedition::sensor {

// The values of one channel in one delivery.
class Data {
 public:
  virtual ~Data() = default;
  virtual com::kestrovane::memory::ArrayReference<int> getIntValues() = 0;
  virtual Reference<ChannelInfo> getChannelInfo() = 0;
};

}  // namespace javax::microedition::sensor
