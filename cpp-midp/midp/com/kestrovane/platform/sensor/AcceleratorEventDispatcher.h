#pragma once
// Turns each accelerometer sample into the channels "X", "Y" and "Z" and
// hands them to every registered connection's listener, in registration order.
#include "host/Accelerometer.h"
#include "javax/microedition/sensor/ChannelInfo.h"

namespace com::kestrovane::platform::sensor {

class AcceleratorConnection;

class AcceleratorEventDispatcher {
 public:
  static constexpr int MAX_LISTENERS = 8;
  // Units per g of the integer channels.
  static constexpr double ACCELERATION_SCALE = 2300.0;

  // Plain pointers, filled from slot 7 downward and kept packed at the top;
  // null until the first registration.
  static AcceleratorConnection** _listeners;
  static int _listenerCount;
  static Reference<javax::microedition::sensor::ChannelInfo> _channelX;
  static Reference<javax::microedition::sensor::ChannelInfo> _channelY;
  static Reference<javax::microedition::sensor::ChannelInfo> _channelZ;

  static void init();
  // False when the table is full: the connection is not registered.
  static bool addListener(AcceleratorConnection* connection);
  static void removeListener(AcceleratorConnection* connection);
  static void dispatchEvent(const host::Acceleration& sample);
  static void cleanup();

  // The channel value of an acceleration in g times a signed scale,
  // truncated toward zero.
  static int channelValue(double g, double scale);
};

}  // namespace com::kestrovane::platform::sensor
