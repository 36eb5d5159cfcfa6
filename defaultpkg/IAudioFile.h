#pragma once
// The descriptor of one sound file. The sound support gives it its
// operations; until then it is only an interface the framework can hold.

namespace defaultpkg {

class IAudioFile {
 public:
  virtual ~IAudioFile() = default;
};

}  // namespace defaultpkg
