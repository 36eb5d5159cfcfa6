#pragma once
#include "java/lang/String.h"

namespace javax::microedition::sensor {

// Describes one channel of a sensor's data.
class ChannelInfo {
 public:
  virtual ~ChannelInfo() = default;
  virtual Reference<java::lang::String> getName() = 0;
};

}  // namespace javax::microedition::sensor
