#pragma once
// The descriptor of one sound slot: its channel, file, priority and looping,
// as the sound index gives them.
#include "com/kestrovane/memory/Reference.h"
#include "java/lang/String.h"

namespace defaultpkg {

class IAudioFile {
 public:
  virtual ~IAudioFile() = default;
  virtual int _getSoundId() = 0;
  virtual int _getFileType() = 0;
  // ".mid", ".wav", ".mp3"; null for any other file type.
  virtual Reference<java::lang::String> _getAudioFileSuffix() = 0;
  // The channel: 0 effects, 1 music, 2 ambience.
  virtual int _getType() = 0;
  virtual int _getPriority() = 0;
  virtual bool _isLooped() = 0;
  virtual int _getOffset() = 0;
  // The slot whose file this slot plays.
  virtual int _getAudioObjectIdx() = 0;
  // The content type of the file; null for an unknown file type.
  virtual Reference<java::lang::String> _getAudioType() = 0;
  virtual bool _isManipulable() = 0;
  virtual int _getLength() = 0;
  virtual void _setLength(int length) = 0;
};

}  // namespace defaultpkg
