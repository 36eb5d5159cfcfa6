#pragma once
// Hears a player's events. No player here delivers any, and the event names
// stay empty holders.
#include "java/lang/Object.h"
#include "java/lang/String.h"

namespace javax::microedition::media {

class Player;

class PlayerListener {
 public:
  virtual ~PlayerListener();
  virtual void playerUpdate(Reference<Player> player, Reference<java::lang::String> event,
                            Reference<java::lang::Object> eventData) = 0;

  static Reference<java::lang::String> CLOSED;
  static Reference<java::lang::String> DEVICE_AVAILABLE;
  static Reference<java::lang::String> DEVICE_UNAVAILABLE;
  static Reference<java::lang::String> DURATION_UPDATED;
  static Reference<java::lang::String> END_OF_MEDIA;
  static Reference<java::lang::String> ERROR;
  static Reference<java::lang::String> STARTED;
  static Reference<java::lang::String> VOLUME_CHANGED;
};

}  // namespace javax::microedition::media
