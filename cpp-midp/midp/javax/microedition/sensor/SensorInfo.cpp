/*
 * Holds the single definition of the static reference declared in SensorInfo.h.
 */
#include "javax/microedition/sensor/SensorInfo.h"

namespace javax::microedition::sensor {

Reference<java::lang::String> SensorInfo::CONTEXT_TYPE_USER;

}  // namespace javax::microedition::sensor
