/*
 * An abstract sensor connection that reports its state and delivers samples to a DataListener.
 * Removal names no listener, so the interface provides for one at a time.
 */
#pragma once
#include "javax/microedition/io/Connection.h"
#include "javax/microedition/sensor/DataListener.h"

namespace javax::microedition::sensor {

class SensorConnection : public javax::microedition::io::Connection {
 public:
  static constexpr int STATE_OPENED = 1;
  static constexpr int STATE_LISTENING = 2;
  static constexpr int STATE_CLOSED = 4;

  virtual int getState() = 0;
  virtual void removeDataListener() = 0;
  virtual void setDataListener(Reference<DataListener> listener, int bufferSize) = 0;
};

}  // namespace javax::microedition::sensor
