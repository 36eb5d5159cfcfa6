/*
 * Keeps a fixed table of registered connections and turns each acceleration sample into three
 * integer data objects, one per axis, that are built once and shared by all listeners. Connections
 * add and remove themselves through setDataListener, removeDataListener and their destructor. The
 * table is kept without gaps, because the dispatch walk stops at the first empty slot. init has to
 * run before samples arrive, since the channel references attached to the data are empty until
 * then.
 */
#include "com/kestrovane/platform/sensor/AcceleratorEventDispatcher.h"

#include <climits>
#include <cmath>

#include "com/kestrovane/memory/Array.h"
#include "com/kestrovane/platform/sensor/AcceleratorChannelInfo.h"
#include "com/kestrovane/platform/sensor/AcceleratorConnection.h"
#include "com/kestrovane/platform/sensor/IntegerData.h"

namespace com::kestrovane::platform::sensor {

using javax::microedition::sensor::ChannelInfo;
using javax::microedition::sensor::Data;
using javax::microedition::sensor::SensorConnection;

AcceleratorConnection** AcceleratorEventDispatcher::_listeners = nullptr;
int AcceleratorEventDispatcher::_listenerCount = 0;
Reference<ChannelInfo> AcceleratorEventDispatcher::_channelX;
Reference<ChannelInfo> AcceleratorEventDispatcher::_channelY;
Reference<ChannelInfo> AcceleratorEventDispatcher::_channelZ;

void AcceleratorEventDispatcher::init() {
  _channelX = new AcceleratorChannelInfo(Reference<java::lang::String>(new java::lang::String(u"X")));
  _channelY = new AcceleratorChannelInfo(Reference<java::lang::String>(new java::lang::String(u"Y")));
  _channelZ = new AcceleratorChannelInfo(Reference<java::lang::String>(new java::lang::String(u"Z")));
}

bool AcceleratorEventDispatcher::addListener(AcceleratorConnection* connection) {
  // The trailing parentheses zero the new table: a null slot is what marks a free place.
  if (!_listeners) _listeners = new AcceleratorConnection*[MAX_LISTENERS]();
  // Duplicates are not looked for here; setDataListener removes the connection first, so it takes
  // one slot at most.
  for (int slot = MAX_LISTENERS - 1; slot >= 0; --slot) {
    if (!_listeners[slot]) {
      _listeners[slot] = connection;
      ++_listenerCount;
      return true;
    }
  }
  return false;
}

void AcceleratorEventDispatcher::removeListener(AcceleratorConnection* connection) {
  if (!_listeners) return;
  int s = MAX_LISTENERS - 1;
  while (s >= 0 && _listeners[s] != connection) --s;
  if (s < 0) return;
  _listeners[s] = nullptr;
  --_listenerCount;
  // Closes the gap and keeps the registration order: with A, B, C in slots 7, 6, 5, removing B
  // moves C to slot 6 and leaves slot 5 null.
  for (int i = s; i > 0; --i) _listeners[i] = _listeners[i - 1];
  _listeners[0] = nullptr;
}

int AcceleratorEventDispatcher::channelValue(double g, double scale) {
  double v = g * scale;
  // A broken sample must not make the conversion undefined.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  // The cast drops the fraction: 0.1234 g at scale 2300 is 283.82 and gives 283.
  return static_cast<int>(v);
}

void AcceleratorEventDispatcher::dispatchEvent(const host::Acceleration& sample) {
  if (_listenerCount == 0) return;
  // X and Y change sign and Z does not: 1 g gives -2300 on X or Y but 2300 on Z.
  const int values[3] = {channelValue(sample.x, -ACCELERATION_SCALE), channelValue(sample.y, -ACCELERATION_SCALE),
                         channelValue(sample.z, ACCELERATION_SCALE)};
  const Reference<ChannelInfo>* channels[3] = {&_channelX, &_channelY, &_channelZ};
  memory::ArrayReference<Reference<Data>> data(new memory::Array<Reference<Data>>(3));
  for (int i = 0; i < 3; ++i) {
    memory::ArrayReference<int> one(new memory::Array<int>(1));
    one[0] = values[i];
    data[i] = new IntegerData(one, *channels[i]);
  }
  // The table is read live: what a listener changes is seen by the rest of the walk.
  for (int slot = MAX_LISTENERS - 1; slot >= 0 && _listeners; --slot) {
    AcceleratorConnection* connection = _listeners[slot];
    if (!connection) break;
    // A connection registered with an empty listener keeps its slot and is passed over, without
    // ending the walk.
    if (!connection->listener) continue;
    // These two references keep the connection and its listener alive through the callback, which
    // may itself remove or replace the listener.
    Reference<SensorConnection> held(connection);
    Reference<javax::microedition::sensor::DataListener> listener = connection->listener;
    listener->dataReceived(held, data, false);
  }
}

void AcceleratorEventDispatcher::cleanup() {
  if (!_listeners) return;
  delete[] _listeners;
  _listeners = nullptr;
  _channelX.release();
  _channelY.release();
  _channelZ.release();
}

}  // namespace com::kestrovane::platform::sensor
