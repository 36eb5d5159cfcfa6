/*
 * Abstract factory that hands out players and audio files as Reference handles.
 */
#pragma once
// Creating the sound objects of the game's sound support.
#include "com/kestrovane/memory/Reference.h"
#include "defaultpkg/AudioPlayer.h"
#include "defaultpkg/IAudioFile.h"

namespace defaultpkg {

class _ISoundSupport {
 public:
  virtual ~_ISoundSupport() = default;
  virtual void _initSoundSupport() = 0;
  virtual Reference<AudioPlayer> _createPlayer() = 0;
  // The parameters after id correspond to audioformat::Slot, type being its channel; a slot
  // sharing a file carries the earlier slot's objectIndex and offset.
  virtual Reference<IAudioFile> _createAudioFile(int id, int type, int fileType, int priority, bool looped,
                                                  bool manipulable, int objectIndex, int offset) = 0;
  virtual bool _isAnySoundPlaying() = 0;
};

}  // namespace defaultpkg
