#pragma once
// Sets its player's queue volume from a level of 0 to 100.
#include "javax/microedition/media/control/VolumeControl.h"

namespace com::kestrovane::platform::media {

class AudioPlayer;

class AudioPlayerVolumeControl : public javax::microedition::media::control::VolumeControl {
 public:
  // Not counted: the player holds the control, and clears this when it goes.
  AudioPlayer* owner = nullptr;
  int level = 100;
  bool muted = false;

  explicit AudioPlayerVolumeControl(AudioPlayer* owner);
  ~AudioPlayerVolumeControl() override;

  int getLevel() override;
  bool isMuted() override;
  int setLevel(int level) override;
  void setMute(bool mute) override;

 private:
  // Only a live queue is touched: a closed or released player has none.
  void setQueueVolume(float volume);
};

}  // namespace com::kestrovane::platform::media
