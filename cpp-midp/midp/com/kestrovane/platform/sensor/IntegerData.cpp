/*
 * Ties a value array to the channel it was measured on; both are held by reference, so the getters
 * hand out the same objects the constructor received.
 */
#include "com/kestrovane/platform/sensor/IntegerData.h"

namespace com::kestrovane::platform::sensor {

IntegerData::IntegerData(memory::ArrayReference<int> v,
                         Reference<javax::microedition::sensor::ChannelInfo> c)
    : values(v), channelInfo(c) {}

IntegerData::~IntegerData() = default;

memory::ArrayReference<int> IntegerData::getIntValues() { return values; }

Reference<javax::microedition::sensor::ChannelInfo> IntegerData::getChannelInfo() { return channelInfo; }

}  // namespace com::kestrovane::platform::sensor
