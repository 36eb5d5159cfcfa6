#pragma once
// The game's player over the device profile's media player and its volume
// control.
#include "defaultpkg/AudioPlayer.h"
#include "javax/microedition/media/Player.h"
#include "javax/microedition/media/PlayerListener.h"

namespace defaultpkg {

class MmapiAudioPlayer : public AudioPlayer, public javax::microedition::media::PlayerListener {
 public:
  // Empty until a sound is loaded, and after _close.
  Reference<javax::microedition::media::Player> player;

  MmapiAudioPlayer() { __fieldInitializer(); }
  ~MmapiAudioPlayer() override = default;

  int _getDynamicDefaultVolumeLevel() override { return 100; }
  void _stopOldPlayer() override;
  long long _getMediaTime() override;
  void _setPlayerVolume(int level) override;
  bool _isPlayerInStartedState() override;
  void _stopPlayer() override;
  Reference<javax::microedition::media::Player> _getPlayer() override { return player; }
  bool _startPlayer(int volume) override;
  long long _getDuration() override;
  void _close() override;
  void _resetPlayer() override {}
  void _loadSoundFromByteArray() override;
  void _loadSoundFromFile() override;

  // The control asked for on every volume change, made once so that a
  // fading tick allocates nothing; released with the sound statics.
  static Reference<java::lang::String> _volumeControlName;

  // Loops for ever (-1) or plays once, realized and prefetched.
  static void _initializePlayer(Reference<javax::microedition::media::Player> p, bool looped);

  void playerUpdate(Reference<javax::microedition::media::Player> p, Reference<java::lang::String> event,
                    Reference<java::lang::Object> eventData) override;
  void __fieldInitializer() {}
};

}  // namespace defaultpkg
