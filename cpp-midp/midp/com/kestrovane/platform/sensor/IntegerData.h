/*
 * Carries one channel's part of a sample from the dispatcher to the listeners, which receive three
 * of these per event, in the order X, Y, Z.
 */
#pragma once
#include "com/kestrovane/memory/Array.h"
#include "javax/microedition/sensor/ChannelInfo.h"
#include "javax/microedition/sensor/Data.h"

namespace com::kestrovane::platform::sensor {

// The integer values of one channel in one sample.
class IntegerData : public java::lang::Object, public javax::microedition::sensor::Data {
 public:
  // Length 1 when the dispatcher makes it: samples are delivered singly, not in batches.
  memory::ArrayReference<int> values;
  Reference<javax::microedition::sensor::ChannelInfo> channelInfo;

  IntegerData(memory::ArrayReference<int> values,
              Reference<javax::microedition::sensor::ChannelInfo> channelInfo);
  ~IntegerData() override;
  memory::ArrayReference<int> getIntValues() override;
  Reference<javax::microedition::sensor::ChannelInfo> getChannelInfo() override;
};

}  // namespace com::kestrovane::platform::sensor
