/*
 * Answers both kinds of request with a new AudioPlayer, returned as a Player reference so that
 * callers depend on the interface alone.
 */
#include "javax/microedition/media/Manager.h"

#include "com/kestrovane/platform/media/AudioPlayer.h"

namespace javax::microedition::media {

using com::kestrovane::platform::media::AudioPlayer;

Reference<Player> Manager::createPlayer(Reference<java::lang::String> locator) {
  return Reference<Player>(new AudioPlayer(locator));
}

Reference<Player> Manager::createPlayer(Reference<java::io::InputStream>, Reference<java::lang::String>) {
  // Neither argument is passed on, so the stream is neither read nor closed here.
  return Reference<Player>(new AudioPlayer());
}

}  // namespace javax::microedition::media
