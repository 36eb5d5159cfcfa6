#pragma once
#include "java/lang/String.h"
#include "javax/microedition/sensor/SensorConnection.h"

namespace com::kestrovane::platform::sensor {

class SensorConnectionFactory {
 public:
  // A new accelerometer connection, whatever the rest of the URL says.
  static Reference<javax::microedition::sensor::SensorConnection> openConnection(
      Reference<java::lang::String> url);
};

}  // namespace com::kestrovane::platform::sensor
