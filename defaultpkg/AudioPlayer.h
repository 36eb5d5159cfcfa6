#pragma once
// A sound slot's player. The sound support gives it its operations; until
// then it is only a counted object the framework can hold.
#include "java/lang/Object.h"

namespace defaultpkg {

class AudioPlayer : public java::lang::Object {
 public:
  AudioPlayer() = default;
  ~AudioPlayer() override = default;
};

}  // namespace defaultpkg
