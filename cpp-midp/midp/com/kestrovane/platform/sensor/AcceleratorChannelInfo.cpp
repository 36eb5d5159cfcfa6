/*
 * Holds one axis name for the dispatcher, which attaches the channel object to the data of each
 * sample it delivers.
 */
#include "com/kestrovane/platform/sensor/AcceleratorChannelInfo.h"

namespace com::kestrovane::platform::sensor {

AcceleratorChannelInfo::AcceleratorChannelInfo(Reference<java::lang::String> n) : name(n) {}

AcceleratorChannelInfo::~AcceleratorChannelInfo() = default;

Reference<java::lang::String> AcceleratorChannelInfo::getName() { return name; }

}  // namespace com::kestrovane::platform::sensor
