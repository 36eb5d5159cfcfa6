#pragma once
// The canvas the frame is painted on.

namespace defaultpkg {

class _IAppCanvas {
 public:
  virtual ~_IAppCanvas() = default;
  virtual void _repaintGraphics() = 0;
};

}  // namespace defaultpkg
