/*
 * Gives the listener interface its destructor and the storage for its shared event names.
 */
#include "javax/microedition/media/PlayerListener.h"

namespace javax::microedition::media {

PlayerListener::~PlayerListener() = default;

// These are default-constructed and hold no string, so test one before calling through it.
Reference<java::lang::String> PlayerListener::CLOSED;
Reference<java::lang::String> PlayerListener::DEVICE_AVAILABLE;
Reference<java::lang::String> PlayerListener::DEVICE_UNAVAILABLE;
Reference<java::lang::String> PlayerListener::DURATION_UPDATED;
Reference<java::lang::String> PlayerListener::END_OF_MEDIA;
Reference<java::lang::String> PlayerListener::ERROR;
Reference<java::lang::String> PlayerListener::STARTED;
Reference<java::lang::String> PlayerListener::VOLUME_CHANGED;

}  // namespace javax::microedition::media
