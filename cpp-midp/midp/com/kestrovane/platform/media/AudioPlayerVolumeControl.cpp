/*
 * Keeps level and mute flag apart, so that unmuting brings back the level stored before; both
 * setters pass the resulting gain to the owner's queue at once.
 */
#include "com/kestrovane/platform/media/AudioPlayerVolumeControl.h"

#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "host/AudioQueue.h"

namespace com::kestrovane::platform::media {

AudioPlayerVolumeControl::AudioPlayerVolumeControl(AudioPlayer* o) : owner(o), level(100), muted(false) {}

AudioPlayerVolumeControl::~AudioPlayerVolumeControl() = default;

int AudioPlayerVolumeControl::getLevel() { return muted ? 0 : level; }

bool AudioPlayerVolumeControl::isMuted() { return muted; }

int AudioPlayerVolumeControl::setLevel(int n) {
  if (n < 0) n = 0;
  if (n > 100) n = 100;
  // Level 72 gives 0.72; the divisor is 100.0 because an integer division would give 0 for every
  // level below 100.
  setQueueVolume(static_cast<float>(n / 100.0));
  level = n;
  return n;
}

void AudioPlayerVolumeControl::setMute(bool mute) {
  setQueueVolume(mute ? 0.0f : static_cast<float>(level / 100.0));
  muted = mute;
}

void AudioPlayerVolumeControl::setQueueVolume(float volume) {
  // Without an owner or a queue the setters still store their values.
  if (!owner || owner->audioQueue == 0) return;
  if (host::AudioQueues* queues = host::installedAudioQueues()) {
    queues->setParameter(owner->audioQueue, host::kAudioQueueParamVolume, volume);
  }
}

}  // namespace com::kestrovane::platform::media
