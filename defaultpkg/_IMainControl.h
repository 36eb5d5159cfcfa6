#pragma once
// The main loop and the frame, as the framework drives them.
#include "com/kestrovane/memory/Reference.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace defaultpkg {

class _IMainControl {
 public:
  virtual ~_IMainControl() = default;
  virtual void _initializeMainControl() = 0;
  virtual void _startMainLoop() = 0;
  virtual void _pauseMainLoop() = 0;
  virtual void _stopMainLoop() = 0;
  virtual void _paintFrame(Reference<javax::microedition::lcdui::Graphics> graphics, int width, int height) = 0;
};

}  // namespace defaultpkg
