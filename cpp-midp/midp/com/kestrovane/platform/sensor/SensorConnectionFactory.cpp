/*
 * Creates connections in the opened state; a connection enters the dispatcher's table only once
 * setDataListener is called on it.
 */
#include "com/kestrovane/platform/sensor/SensorConnectionFactory.h"

#include "com/kestrovane/platform/sensor/AcceleratorConnection.h"

namespace com::kestrovane::platform::sensor {

Reference<javax::microedition::sensor::SensorConnection> SensorConnectionFactory::openConnection(
    Reference<java::lang::String>) {
  return Reference<javax::microedition::sensor::SensorConnection>(new AcceleratorConnection());
}

}  // namespace com::kestrovane::platform::sensor
