#pragma once
#include "javax/microedition/sensor/SensorConnection.h"

namespace com::kestrovane::platform::sensor {

class AcceleratorConnection : public java::lang::Object, public javax::microedition::sensor::SensorConnection {
 public:
  int state = STATE_OPENED;
  Reference<javax::microedition::sensor::DataListener> listener;

  AcceleratorConnection();
  // Takes itself out of the dispatcher's table first.
  ~AcceleratorConnection() override;

  // Closing keeps a registered listener receiving samples.
  void close() override;
  int getState() override;
  void removeDataListener() override;
  // Samples are never buffered: the buffer size is not used.
  void setDataListener(Reference<javax::microedition::sensor::DataListener> listener, int bufferSize) override;
};

}  // namespace com::kestrovane::platform::sensor
