#pragma once
#include "com/kestrovane/memory/Array.h"
#include "javax/microedition/sensor/Data.h"

namespace javax::microedition::sensor {

class SensorConnection;

// Receives every sample of the connection it is registered with.
class DataListener {
 public:
  virtual ~DataListener() = default;
  virtual void dataReceived(Reference<SensorConnection> connection,
                            com::kestrovane::memory::ArrayReference<Reference<Data>> data,
                            bool isDataLost) = 0;
};

}  // namespace javax::microedition::sensor
