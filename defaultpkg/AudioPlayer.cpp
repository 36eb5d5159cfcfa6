/*
 * Runs one sound's state machine on top of device calls that a subclass supplies. Play, stop and
 * fade requests only record the start, the target and the duration of a volume ramp; _tickPlayer
 * then moves the volume and finishes the state change, so fades need regular ticks. The stored
 * volume is unscaled, and the channel's level is applied each time a volume is sent to the device.
 */
#include "defaultpkg/AudioPlayer.h"

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/formats/AudioFormat.h"

namespace defaultpkg {

int AudioPlayer::_getPriority() {
  if (state == AUDIO_STATE_STOPPED || !audioFile) return 0;
  if (state == AUDIO_STATE_FADING_OUT && AppQELplim::getGlobalTime() > fadeStartTime + (fadeDuration >> 1)) return 0;
  return audioFile->_getPriority();
}

int AudioPlayer::_scaleVolume(int v) {
  int level = audioFile ? AppQELplim::_getVolumeLevel(audioFile->_getType()) : 0;
  // Level 4 leaves the volume unchanged, and level 2 turns 50 into 25. The lower bound means that
  // even volume 0 reaches the device as 1, so silence comes from stopping the player.
  int scaled = v * level / 4;
  if (scaled < 1) return 1;
  if (scaled > 100) return 100;
  return scaled;
}

void AudioPlayer::_setVolume(int v) {
  volume = v;
  _setPlayerVolume(_scaleVolume(v));
}

bool AudioPlayer::_isRunning(bool includePaused) {
  if (state == AUDIO_STATE_PAUSED) return includePaused;
  if (!audioFile) return false;
  // A looped sound counts as running by its state alone, whatever the device reports.
  if (state != AUDIO_STATE_STOPPED && audioFile->_isLooped()) return true;
  return _getPlayer() && _isPlayerInStartedState();
}

void AudioPlayer::_loadSound(Reference<IAudioFile> descriptor) {
  if (descriptor) _close();
  audioFile = descriptor;
  _loadSoundFromFile();
}

void AudioPlayer::_fadeVolume(int duration, int target) {
  if (volume == target) {
    targetVolume = target;
    state = target == 0 ? AUDIO_STATE_STOPPED : AUDIO_STATE_PLAYING;
    return;
  }
  if (state == AUDIO_STATE_PAUSED) {
    volume = target;
    return;
  }
  if (duration == 0) {
    state = AUDIO_STATE_PLAYING;
    volume = target;
    _setPlayerVolume(_scaleVolume(target));
    targetVolume = target;
    return;
  }
  state = AUDIO_STATE_FADING;
  fadeFromVolume = volume;
  targetVolume = target;
  fadeStartTime = AppQELplim::getGlobalTime();
  fadeDuration = duration;
}

bool AudioPlayer::_play(int v) { return _startPlayer(v); }

bool AudioPlayer::_play(int fade, int v) {
  targetVolume = v;
  // Without a device player, the current sound is loaded again before it is started.
  if (!_getPlayer()) _loadSound(audioFile);
  bool started;
  if (fade != 0) {
    state = AUDIO_STATE_FADING;
    // A fade-in starts the device at volume 0 and leaves the rise to the ticks.
    fadeFromVolume = 0;
    volume = 0;
    started = _play(0);
  } else {
    state = AUDIO_STATE_PLAYING;
    volume = v;
    started = _play(v);
  }
  fadeDuration = fade;
  // The ramp's clock is read after the start call, so time spent starting does not shorten the
  // fade.
  fadeStartTime = AppQELplim::getGlobalTime();
  return started;
}

void AudioPlayer::_resume() {
  if (state != AUDIO_STATE_PAUSED || !audioFile) return;
  switch (audioFile->_getType()) {
    case audioformat::CHANNEL_AMBIENCE:
      if (!AppQELplim::isAmbienceOn()) return;
      break;
    case audioformat::CHANNEL_MUSIC:
      if (!AppQELplim::isMusicOn()) return;
      break;
    case audioformat::CHANNEL_EFFECTS:
      if (!AppQELplim::isSoundEffectsOn()) return;
      break;
    default:
      break;
  }
  // Resuming uses targetVolume because pausing has set volume to 0.
  _play(0, targetVolume);
}

void AudioPlayer::_stop() {
  // targetVolume and state are left alone: _resume needs the former, and callers set the latter
  // themselves.
  volume = 0;
  _stopPlayer();
}

void AudioPlayer::_stop(int fade) {
  if (state == AUDIO_STATE_STOPPED) return;
  if (state == AUDIO_STATE_PAUSED) {
    state = AUDIO_STATE_STOPPED;  // the device is stopped already
    return;
  }
  if (fade != 0) {
    state = AUDIO_STATE_FADING_OUT;
    fadeFromVolume = volume;
    fadeDuration = fade;
    targetVolume = 0;
    fadeStartTime = AppQELplim::getGlobalTime();
    return;
  }
  state = AUDIO_STATE_STOPPED;
  _stop();
}

void AudioPlayer::_pause(bool) {
  if (!audioFile) return;
  // Only looped sounds outside the effects channel can be paused and resumed later. Others are
  // stopped for good.
  if (audioFile->_isLooped() && audioFile->_getType() != audioformat::CHANNEL_EFFECTS) {
    switch (state) {
      case AUDIO_STATE_PLAYING:
      case AUDIO_STATE_FADING:
        _stop();
        state = AUDIO_STATE_PAUSED;
        break;
      // A sound already on its way out is ended, so that a later resume does not bring it back.
      case AUDIO_STATE_FADING_OUT:
        _stop();
        state = AUDIO_STATE_STOPPED;
        break;
      default:
        break;
    }
    return;
  }
  switch (state) {
    case AUDIO_STATE_PAUSED:
      state = AUDIO_STATE_STOPPED;
      break;
    case AUDIO_STATE_PLAYING:
    case AUDIO_STATE_FADING:
    case AUDIO_STATE_FADING_OUT:
      _stop();
      state = AUDIO_STATE_STOPPED;
      break;
    default:
      break;
  }
}

void AudioPlayer::_tickPlayer() {
  if (audioFile && AppQELplim::_isVolumeChanged(audioFile->_getType())) _setPlayerVolume(_scaleVolume(volume));
  // One step per tick: the ramp is sampled once per 60 ms tick.
  if (state != AUDIO_STATE_PAUSED && volume != targetVolume) {
    if (fadeDuration != 0) {
      long long elapsed = static_cast<long long>(AppQELplim::getGlobalTime()) - fadeStartTime;
      // Capping the elapsed time makes the ramp land exactly on its target, which the state
      // changes below test for. From 0 to 80 over 1000 ms, 250 ms gives 20.
      if (elapsed > fadeDuration) elapsed = fadeDuration;
      volume = fadeFromVolume +
               static_cast<int>(elapsed * (targetVolume - fadeFromVolume) / fadeDuration);
    } else {
      volume = targetVolume;
    }
    _setPlayerVolume(_scaleVolume(volume));
  }
  if (state == AUDIO_STATE_FADING && volume == targetVolume) {
    state = AUDIO_STATE_PLAYING;
  } else if (state == AUDIO_STATE_FADING_OUT && targetVolume == 0 && volume == 0) {
    state = AUDIO_STATE_STOPPED;
    _stop();
  }
}

}  // namespace defaultpkg
