/*
 * Routes a URL by its leading text alone: one that begins with "sensor" goes whole, prefix
 * included, to the sensor factory for opening.
 */
#include "javax/microedition/io/Connector.h"

#include "com/kestrovane/platform/sensor/SensorConnectionFactory.h"

namespace javax::microedition::io {

Reference<Connection> Connector::open(Reference<java::lang::String> url) {
  Reference<java::lang::String> scheme(new java::lang::String(u"sensor"));
  if (url->startsWith(scheme)) {
    return com::kestrovane::platform::sensor::SensorConnectionFactory::openConnection(url);
  }
  return Reference<Connection>();
}

}  // namespace javax::microedition::io
