#pragma once
// Makes players.
#include "java/io/InputStream.h"
#include "java/lang/String.h"
#include "javax/microedition/media/Player.h"

namespace javax::microedition::media {

class Manager {
 public:
  // A player of the bundle sound named by the locator, UNREALIZED.
  static Reference<Player> createPlayer(Reference<java::lang::String> locator);
  // A CLOSED player that never plays; the stream and the type are not used.
  static Reference<Player> createPlayer(Reference<java::io::InputStream> stream,
                                        Reference<java::lang::String> type);
};

}  // namespace javax::microedition::media
