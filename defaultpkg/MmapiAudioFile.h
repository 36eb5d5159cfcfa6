/*
 * A plain value holder: most getters return a public field directly, while the suffix and the
 * content type are worked out from the file type on each call and not stored.
 */
#pragma once
// The one kind of sound descriptor: the values of a sound index entry.
#include "defaultpkg/IAudioFile.h"
#include "java/lang/Object.h"

namespace defaultpkg {

class MmapiAudioFile : public java::lang::Object, public IAudioFile {
 public:
  // Also the index under which the player looks up the slot's data in the table of sound objects.
  int soundId = 0;
  int fileType = 0;
  int type = 0;
  int priority = 0;
  bool looped = false;
  bool manipulable = false;
  int audioObjectIdx = 0;
  int offset = 0;
  // Stays 0 until _setLength or a direct write changes it.
  int length = 0;

  MmapiAudioFile() = default;
  ~MmapiAudioFile() override = default;

  int _getSoundId() override { return soundId; }
  int _getFileType() override { return fileType; }
  int _getType() override { return type; }
  int _getPriority() override { return priority; }
  bool _isLooped() override { return looped; }
  int _getOffset() override { return offset; }
  int _getAudioObjectIdx() override { return audioObjectIdx; }
  bool _isManipulable() override { return manipulable; }
  void _setLength(int l) override { length = l; }
  int _getLength() override { return length; }
  Reference<java::lang::String> _getAudioFileSuffix() override;
  Reference<java::lang::String> _getAudioType() override;
};

}  // namespace defaultpkg
