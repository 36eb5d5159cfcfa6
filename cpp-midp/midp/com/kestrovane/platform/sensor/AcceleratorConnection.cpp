#include "com/kestrovane/platform/sensor/AcceleratorConnection.h"

#include "com/kestrovane/platform/sensor/AcceleratorEventDispatcher.h"

namespace com::kestrovane::platform::sensor {

AcceleratorConnection::AcceleratorConnection() : state(STATE_OPENED) {}

AcceleratorConnection::~AcceleratorConnection() { removeDataListener(); }

void AcceleratorConnection::close() { state = STATE_CLOSED; }

int AcceleratorConnection::getState() { return state; }

void AcceleratorConnection::removeDataListener() {
  // Also when no listener is held: a connection registered with an empty
  // listener must not stay in the table once it is gone.
  AcceleratorEventDispatcher::removeListener(this);
  listener.release();
  state = STATE_OPENED;
}

void AcceleratorConnection::setDataListener(Reference<javax::microedition::sensor::DataListener> l, int) {
  removeDataListener();
  listener = l;
  // A full table refuses the connection; it then stays open without a listener.
  if (!AcceleratorEventDispatcher::addListener(this)) {
    listener.release();
    return;
  }
  state = STATE_LISTENING;
}

}  // namespace com::kestrovane::platform::sensor
