#pragma once
// The game's player of one sound slot: its own play state, volume fades that
// advance with the main-loop tick, scaling by the channel's level, the
// sound's priority for voice eviction, and pausing of looped music and
// ambience while their channel is off. The device operations are left to a
// subclass (MmapiAudioPlayer).
#include "com/kestrovane/memory/Reference.h"
#include "defaultpkg/IAudioFile.h"
#include "java/lang/Object.h"
#include "javax/microedition/media/Player.h"

namespace defaultpkg {

class AudioPlayer : public java::lang::Object {
 public:
  static constexpr int AUDIO_STATE_STOPPED = 0;
  static constexpr int AUDIO_STATE_FADING = 1;
  static constexpr int AUDIO_STATE_PLAYING = 2;
  static constexpr int AUDIO_STATE_FADING_OUT = 3;
  static constexpr int AUDIO_STATE_PAUSED = 4;
  static constexpr int PLAY = AUDIO_STATE_PLAYING;
  static constexpr int STOP = AUDIO_STATE_STOPPED;

  Reference<IAudioFile> audioFile;
  int state = AUDIO_STATE_STOPPED;
  int volume = 0;  // 0 to 100, before the channel's scaling
  int fadeFromVolume = 0;
  int fadeStartTime = 0;  // application time, ms
  int fadeDuration = 0;   // 0: no fade
  int targetVolume = 0;   // where a fade ends, and where a paused sound resumes

  AudioPlayer() = default;
  ~AudioPlayer() override = default;

  virtual void destroy() {}
  virtual int _getDynamicDefaultVolumeLevel() = 0;
  virtual void _stopOldPlayer() = 0;
  virtual long long _getMediaTime() = 0;
  virtual void _setPlayerVolume(int level) = 0;
  virtual bool _isPlayerInStartedState() = 0;
  virtual void _stopPlayer() = 0;
  virtual Reference<javax::microedition::media::Player> _getPlayer() = 0;
  virtual bool _startPlayer(int volume) = 0;
  virtual long long _getDuration() = 0;
  virtual void _close() = 0;
  virtual void _resetPlayer() = 0;
  virtual void _loadSoundFromByteArray() = 0;
  virtual void _loadSoundFromFile() = 0;

  int _getTargetVolume() { return targetVolume; }
  Reference<IAudioFile> _getAudioFile() { return audioFile; }
  // 0 when stopped or past the middle of a fade-out.
  int _getPriority();
  // v scaled by the level of the sound's channel, held to 1..100.
  int _scaleVolume(int v);
  void _setVolume(int v);
  bool _isRunning(bool includePaused);
  void _loadSound(Reference<IAudioFile> descriptor);
  void _fadeVolume(int duration, int target);
  bool _play(int volume);
  bool _play(int fade, int volume);
  void _resume();
  void _stop();
  void _stop(int fade);
  void _pause(bool unused);
  void _tickPlayer();
};

}  // namespace defaultpkg
